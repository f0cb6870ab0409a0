/*
 * Checks how numbers become text, how variable names get their brackets, and how effects 68 to 72
 * and 88 to 90 change the bot's variable rows. The arithmetic effects store their results in the
 * form NumberText gives, so its table also fixes what a script sees in a variable. A line is
 * substituted before its names are read, so a fully bracketed name stands for the value once that
 * variable exists.
 */
#include "effects/effects_variables.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "effect_fixture.h"
#include "text/text.h"

namespace wyrel {
namespace {

TEST(NumberText, FifteenSignificantDigitsWithoutNeedlessZeros) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {5, "5"},
      {-2, "-2"},
      {0.25, "0.25"},
      {0, "0"},
      {-0.0, "0"},
      {3.5, "3.5"},
      {-0.5, "-0.5"},
      {100, "100"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {1e20, "1E+20"},
      {-1.5e20, "-1.5E+20"},
      {9999999999999999.0, "1E+16"},
      {DBL_MAX, "1.79769313486232E+308"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-05"},
      {1.5e-7, "1.5E-07"},
      {1e-100, "1E-100"},
      {12.5e-3, "0.0125"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.expected) << c.value;
}

// The text has to survive the round trip, not the double: 1.0 / 7 reads back as a slightly
// different number that prints alike. DBL_MAX would not fit here, since its fifteen digits round
// up past the largest double.
TEST(NumberText, ReadsBackAsTheShownNumber) {
  for (double v : {1.0 / 7, -123.456, 1e300, 4.2e-9, 65536.0}) {
    const std::string s = NumberText(v);
    EXPECT_EQ(NumberText(text::ReadNumber(s)), s) << s;
  }
}

TEST(VariableNames, AreBracketedOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"x", "[x]"}, {"[x", "[x]"}, {"x]", "[x]"}, {"[x]", "[x]"},
      {"", "[]"},   {"[", "[]"},   {"]", "[]"},   {"a b", "[a b]"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(NormaliseVariableName(name), expected);
}

class VariableEffects : public test::EffectTest {};

TEST_F(VariableEffects, SetKeepsTheFirstSpellingAndTheValueAsWritten) {
  Run(68, "set {score} and store {  a {b} }");
  EXPECT_EQ(t.bot.variables.rows(), (std::vector<VariableRow>{{"[score]", "  a {b} "}}));
  // A half-bracketed name is completed to [SCORE] but not substituted, so it reaches the row even
  // though that already has a value.
  Run(68, "set {[SCORE} and store {7}");
  EXPECT_EQ(t.bot.variables.rows(), (std::vector<VariableRow>{{"[score]", "7"}}));
  Run(68, "set {score} to {8}");
  Run(68, "set score and store {8}");
  EXPECT_EQ(Var("[score]"), "7");
}

TEST_F(VariableEffects, ABracketedNameIsSubstitutedFirst) {
  Run(68, "set {[pet]} and store {cat}");
  EXPECT_EQ(Var("[pet]"), "cat");
  // Now [pet] reads "cat", so the line names the variable [cat].
  Run(68, "set {[pet]} and store {dog}");
  EXPECT_EQ(Var("[pet]"), "cat");
  EXPECT_EQ(Var("[cat]"), "dog");
  Run(68, "set {pet} and store {bird}");
  EXPECT_EQ(Var("[pet]"), "bird");
}

// A missing row or text that is no number counts as 0, and the amount "0.1x" is read up to the x.
// Dividing by zero or overflowing leaves an existing value as it was: "1e300" keeps its small e,
// where a stored result would read "1E+300". A missing row is still created, as 0.
TEST_F(VariableEffects, Arithmetic) {
  struct Case {
    int number;
    const char* before;  // nullptr: no row
    const char* amount;
    const char* after;
  } cases[] = {
      {69, "2.5", "1", "3.5"},
      {69, nullptr, "4", "4"},
      {69, "word", "3", "3"},
      {69, "1", "0.1x", "1.1"},
      {69, nullptr, "abc", "0"},
      {70, "10", "2.5", "7.5"},
      {70, nullptr, "3", "-3"},
      {70, nullptr, "0", "0"},
      {71, "1.5", "4", "6"},
      {71, nullptr, "9", "0"},
      {71, "1e10", "1e10", "1E+20"},
      {72, "1", "3", "0.333333333333333"},
      {72, nullptr, "2", "0"},
      {72, nullptr, "0", "0"},
      {72, "7", "0", "7"},
      {72, "7", "none", "7"},
      {71, "1e300", "1e300", "1e300"},
      {70, "0", "0", "0"},
  };
  for (const auto& c : cases) {
    t.bot.variables.clear();
    if (c.before != nullptr) t.bot.variables.set("[v]", c.before);
    Run(c.number, std::string("{v} by {") + c.amount + "}");
    EXPECT_EQ(Var("[v]"), c.after)
        << c.number << " " << (c.before ? c.before : "-") << " " << c.amount;
    EXPECT_EQ(t.bot.variables.rows().size(), 1u);
  }
}

// 7 / 0 logs once, 7 * 1e300 is stored, and 7e300 * 1e300 overflows and logs again, hence two
// entries.
TEST_F(VariableEffects, UnchangedResultsAreLogged) {
  t.bot.variables.set("[v]", "7");
  Run(72, "{v} {0}");
  Run(71, "{v} {1e300}");
  Run(71, "{v} {1e300}");
  EXPECT_EQ(Var("[v]"), "7E+300") << "the first multiplication still fits";
  EXPECT_EQ(t.logs.size(), 2u);
}

TEST_F(VariableEffects, ArithmeticNeedsBothPairs) {
  for (int n : {69, 70, 71, 72}) Run(n, "{v} 3");
  EXPECT_TRUE(t.bot.variables.empty());
}

TEST_F(VariableEffects, ResetClearAndDelete) {
  Run(88, "");
  EXPECT_TRUE(t.bot.variables.empty());
  t.bot.variables.set("[a]", "1");
  t.bot.variables.set("[b]", "x");
  t.bot.variables.set("[c]", "");
  Run(88, "reset");
  EXPECT_EQ(t.bot.variables.rows(),
            (std::vector<VariableRow>{{"[a]", "0"}, {"[b]", "0"}, {"[c]", "0"}}));
  Run(90, "delete {B}");
  Run(90, "delete {missing}");
  Run(90, "delete a");
  EXPECT_EQ(t.bot.variables.rows(), (std::vector<VariableRow>{{"[a]", "0"}, {"[c]", "0"}}));
  Run(89, "clear");
  EXPECT_TRUE(t.bot.variables.empty());
}

}  // namespace
}  // namespace wyrel
