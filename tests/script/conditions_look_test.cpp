/*
 * Checks the conditions that compare a player's look codes and colours with a constant or a
 * parameter. Each test writes the bot's game state, asks for numbered condition lines under a
 * chosen event and compares the answers. Events 4, 5, 7 and 11 lead to the portrait fields and
 * event 13 to the look fields; for colours, event 15 leads to the move field, but only for (1:84).
 * Where the event is not accepted or the parameter cannot be read, a condition and its negation
 * are both false, so the tests assert both sides separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "ask_condition.h"
#include "doubles.h"
#include "script/evaluate_condition.h"

namespace wyrel {
namespace {

enum class Field { Species, Gender, Markings };

// One row per condition number. With `negated` set, the condition holds when the field differs
// from `constant`.
struct LookCase {
  int n;
  Field field;
  const char* constant;
  bool negated;
};

// The one-character tests, as the game defines them.
const LookCase kLookCases[] = {
    {14, Field::Species, "#", false},  {15, Field::Species, "#", true},
    {16, Field::Markings, "5", false}, {17, Field::Markings, "5", true},
    {18, Field::Species, "!", false},  {19, Field::Species, "!", true},
    {20, Field::Species, "]", false},  {21, Field::Markings, "]", true},
    {22, Field::Species, "\"", false}, {23, Field::Species, "\"", true},
    {24, Field::Species, "%", false},  {25, Field::Species, "%", true},
    {26, Field::Species, "$", false},  {27, Field::Species, "$", true},
    {28, Field::Species, "?", false},  {29, Field::Markings, "?", true},
    {30, Field::Gender, "!", false},   {31, Field::Gender, "!", true},
    {32, Field::Gender, " ", false},   {33, Field::Gender, " ", true},
    {34, Field::Gender, "\"", false},  {35, Field::Gender, "\"", true},
};

class LookConditions : public ::testing::Test {
 protected:
  // Puts `tested` into the field the case names and `others` into the other two, for the
  // source the event reads; the other source holds the opposite, so that reading the wrong
  // one shows.
  void Set(const LookCase& lc, std::int16_t event, const std::string& tested,
           const std::string& others) {
    GameState& g = t.bot.game;
    auto fill = [&](std::string& species, std::string& gender, std::string& markings,
                    const std::string& yes, const std::string& no) {
      species = lc.field == Field::Species ? yes : no;
      gender = lc.field == Field::Gender ? yes : no;
      markings = lc.field == Field::Markings ? yes : no;
    };
    // Row 14 with event 4, "#" as `tested` and "x" as `others` gives portraitSpecies "#" and the
    // other two portrait fields "x", while lookSpecies is "x" and the other two look fields are
    // "#".
    if (event == 13) {
      fill(g.lookSpecies, g.lookGender, g.lookMarkings, tested, others);
      fill(g.portraitSpecies, g.portraitGender, g.portraitMarkings, others, tested);
    } else {
      fill(g.portraitSpecies, g.portraitGender, g.portraitMarkings, tested, others);
      fill(g.lookSpecies, g.lookGender, g.lookMarkings, others, tested);
    }
  }
  std::string Line(const LookCase& lc) { return "(1:" + std::to_string(lc.n) + ") player looks"; }

  test::TestBot t;
};

// Asks twice per row and event, with the constant first in the tested field and then everywhere
// else in that source. The answer must flip between the two, so a condition stuck on one answer
// fails.
TEST_F(LookConditions, EachCodeTestReadsItsFieldOfTheEventsSource) {
  for (const auto& lc : kLookCases) {
    for (const std::int16_t event : {4, 5, 7, 11, 13}) {
      SCOPED_TRACE("(1:" + std::to_string(lc.n) + ") event " + std::to_string(event));
      Set(lc, event, lc.constant, "x");
      EXPECT_EQ(Ask(t.bot, event, Line(lc)), !lc.negated);
      Set(lc, event, "x", lc.constant);
      EXPECT_EQ(Ask(t.bot, event, Line(lc)), lc.negated);
    }
  }
}

// Both fillings are needed: if the event were ignored, (1:14) would turn true on the first and
// (1:15) on the second.
TEST_F(LookConditions, EveryOtherEventMakesBothFalse) {
  for (const auto& lc : kLookCases) {
    for (const std::int16_t event : {0, 1, 6, 8, 14, 15, 21, 38, -1}) {
      SCOPED_TRACE("(1:" + std::to_string(lc.n) + ") event " + std::to_string(event));
      Set(lc, event, lc.constant, "x");
      EXPECT_FALSE(Ask(t.bot, event, Line(lc)));
      Set(lc, event, "x", lc.constant);
      EXPECT_FALSE(Ask(t.bot, event, Line(lc)));
    }
  }
}

// (1:20) and (1:28) read the species, (1:21) and (1:29) the markings, so these neighbours are not
// complements. Species "]" with markings "!" makes 20 and 21 both true; species "!" with markings
// "?" makes 28 and 29 both false.
TEST_F(LookConditions, SpeciesAndMarkingsNeighbours) {
  struct Case {
    const char* species;
    const char* markings;
    bool c20, c21, c28, c29;
  };
  const Case cases[] = {
      {"]", "]", true, false, false, true},
      {"]", "!", true, true, false, true},
      {"?", "?", false, true, true, false},
      {"!", "?", false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.species) + c.markings);
    t.bot.game.portraitSpecies = c.species;
    t.bot.game.portraitMarkings = c.markings;
    EXPECT_EQ(Ask(t.bot, 4, "(1:20)"), c.c20);
    EXPECT_EQ(Ask(t.bot, 4, "(1:21)"), c.c21);
    EXPECT_EQ(Ask(t.bot, 4, "(1:28)"), c.c28);
    EXPECT_EQ(Ask(t.bot, 4, "(1:29)"), c.c29);
  }
}

TEST_F(LookConditions, BlankGenderAlsoWrittenAsBar) {
  for (const char* gender : {" ", "|"}) {
    t.bot.game.portraitGender = gender;
    EXPECT_TRUE(Ask(t.bot, 4, "(1:32)"));
    EXPECT_FALSE(Ask(t.bot, 4, "(1:33)"));
  }
}

// The whole field must equal the constant: "##" is no prefix match and the blank in "# " is not
// trimmed.
TEST_F(LookConditions, EmptyOrLongerFieldsEqualNoConstant) {
  for (const char* species : {"", "##", "# "}) {
    SCOPED_TRACE(species);
    t.bot.game.lookSpecies = species;
    EXPECT_FALSE(Ask(t.bot, 13, "(1:14)"));
    EXPECT_TRUE(Ask(t.bot, 13, "(1:15)"));
  }
}

// The three sources hold different texts, so a match proves which one was read. On event 15 a
// differing colour makes (1:84) false, yet (1:85) stays false too because it does not accept that
// event.
TEST_F(LookConditions, ColourCodeOfTheEventsSource) {
  GameState& g = t.bot.game;
  g.portraitColors = "abcdefghij";
  g.lookColors = "klmnopqrst";
  g.moveColors = "uvwxyz0123";
  struct Case {
    std::int16_t event;
    const char* parameter;
    bool c84, c85;
  };
  const Case cases[] = {
      {4, "ABCDEFGHIJ", true, false},   {11, "abcdefghij", true, false},
      {4, "klmnopqrst", false, true},   {13, "klmnopqrst", true, false},
      {13, "abcdefghij", false, true},  {15, "uvwxyz0123", true, false},
      {15, "abcdefghij", false, false}, {6, "abcdefghij", false, false},
      {14, "klmnopqrst", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.event) + " " + c.parameter);
    EXPECT_EQ(Ask(t.bot, c.event, std::string("(1:84) {") + c.parameter + "}"), c.c84);
    EXPECT_EQ(Ask(t.bot, c.event, std::string("(1:85) {") + c.parameter + "}"), c.c85);
  }
}

TEST_F(LookConditions, ColourConditionsWithoutBracesAreFalse) {
  // With an empty field, a missing parameter mistaken for empty text would make (1:84) true.
  t.bot.game.portraitColors = "";
  for (const char* line : {"(1:84) colours", "(1:85) colours", "(1:84) {", "(1:85) }{"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(Ask(t.bot, 4, line));
  }
  // An empty pair compares the empty text.
  EXPECT_TRUE(Ask(t.bot, 4, "(1:84) {}"));
  EXPECT_FALSE(Ask(t.bot, 4, "(1:85) {}"));
}

// The bracketed name has to become "abcdefghij" first; taken literally it would not equal the
// portrait colours.
TEST_F(LookConditions, ParameterIsSubstitutedBeforeTheComparison) {
  t.bot.game.portraitColors = "abcdefghij";
  t.bot.game.wyrelColors = "abcdefghij";
  EXPECT_TRUE(Ask(t.bot, 4, "(1:84) {[wyrel.colors]}"));
}

}  // namespace
}  // namespace wyrel
