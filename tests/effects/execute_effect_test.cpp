/*
 * Follows an effect line from the script to its result: ExecuteEffect substitutes variables in the
 * caller's string, chooses the effect by the number argument, and the parameters are then read
 * from the changed line. FormA to FormE, which cut parameters out of a line, are tested alone
 * first and give nullopt when the braces or the phrase they need are missing. Speech effects also
 * need the bot to be on a map from its list.
 */
#include "effects/execute_effect.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace wyrel {
namespace {

using test::EffectTest;

// The end is the last "}" of the line, so two pairs come out as one parameter, "a} and {b". An
// empty pair gives an empty string, which is different from nullopt.
TEST(ParameterForms, FormATakesFirstBraceFromTheSeventhToTheLastBrace) {
  struct Case {
    const char* line;
    std::optional<std::string> expected;
  } cases[] = {
      {"(5:8) say {hello}", "hello"},
      {"(5:8) {outer {inner} text}", "outer {inner} text"},
      {"(5:8) {a} and {b}", "a} and {b"},
      {"(5:8){hello}", std::nullopt},  // the brace stands at the sixth character
      {"(5:8) no braces", std::nullopt},
      {"(5:8) {open only", std::nullopt},
      {"(5:8) } before {", std::nullopt},
      {"(5:8) {}", ""},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FormA(c.line), c.expected) << c.line;
}

// The split is at the first "} to {", spaces included, and the rest runs to the last "}": from
// "{a} to {b} to {c}" the second part is "b} to {c".
TEST(ParameterForms, FormsBAndDSplitAtTheirPhrase) {
  using Pair = std::optional<std::pair<std::string, std::string>>;
  EXPECT_EQ(FormB("(5:11) whisper {hi there} to {Ann Lee}"), Pair({"hi there", "Ann Lee"}));
  EXPECT_EQ(FormB("(5:11) {a} to {b} to {c}"), Pair({"a", "b} to {c"}));
  EXPECT_EQ(FormB("(5:11) {} to {}"), Pair({"", ""}));
  EXPECT_EQ(FormB("(5:11) {a} and {b}"), std::nullopt);
  EXPECT_EQ(FormB("(5:11) {a}to{b}"), std::nullopt);
  EXPECT_EQ(FormB("(5:11) {a} to {b"), std::nullopt);
  EXPECT_EQ(FormD("(5:68) set {x} and store {1 2}"), Pair({"x", "1 2"}));
  EXPECT_EQ(FormD("(5:68) set {x} to {1}"), std::nullopt);
}

// A single pair serves as both numbers, and a pair between the first and the last is ignored. Text
// that is no number reads as 0 and blanks inside are skipped, so "  4 2 " is 42.
TEST(ParameterForms, FormCReadsFirstAndLastPairAsNumbers) {
  using Pair = std::optional<std::pair<double, double>>;
  EXPECT_EQ(FormC("(5:24) at {10} , {20}"), Pair({10, 20}));
  EXPECT_EQ(FormC("(5:24) at {7}"), Pair({7, 7}));
  EXPECT_EQ(FormC("(5:24) {1.5} {x} {-2e1}"), Pair({1.5, -20}));
  EXPECT_EQ(FormC("(5:24) {abc} {  4 2 }"), Pair({0, 42}));
  EXPECT_EQ(FormC("(5:24) none"), std::nullopt);
  EXPECT_EQ(FormC("(5:24) {1} {2"), std::nullopt);
}

// The optional third argument is a zero-based start. In "(5:7){a}{b}" the first brace has index 5,
// which the default start passes over, leaving one pair where two are asked for.
TEST(ParameterForms, FormETakesSuccessivePairsFromItsStart) {
  using List = std::optional<std::vector<std::string>>;
  EXPECT_EQ(FormE("(5:73) {a}{b} x {c}", 3), List({"a", "b", "c"}));
  EXPECT_EQ(FormE("(5:73) {a{b}{c}", 2), List({"a{b", "c"}));
  EXPECT_EQ(FormE("(5:73) {a}{b}", 3), std::nullopt);
  EXPECT_EQ(FormE("(5:7){a}{b}", 2), std::nullopt);
  EXPECT_EQ(FormE("(5:7){a}{b}", 2, 5), List({"a", "b"}));
  EXPECT_EQ(FormE("{a}{b}", 2, 0), List({"a", "b"}));
}

class ExecuteEffectTest : public EffectTest {};

// The comparison ignores capitals and a "The" before or after the name, and takes "|" in the
// current map's name as a space. An empty list matches nothing, not even an empty map name.
TEST_F(ExecuteEffectTest, TheActiveMapGateFollowsTheMapListAtEveryLine) {
  t.bot.profile.maps = "Allegria Island, The|Vinca";
  t.bot.game.mapName = "Meovanni";
  Run(8, "say {hi}");
  EXPECT_EQ(Sent(), "");
  for (const char* map : {"the vinca", "ALLEGRIA|ISLAND", "The Vinca"}) {
    t.bot.game.mapName = map;
    Run(8, "say {hi}");
    EXPECT_EQ(Sent(), "\"hi\n") << map;
  }
  t.bot.profile.maps = "";
  t.bot.game.mapName = "";
  Run(8, "say {hi}");
  EXPECT_EQ(Sent(), "");
  EXPECT_FALSE(OnActiveMap(t.bot));
}

TEST_F(ExecuteEffectTest, UngatedEffectsRunOnAnyMap) {
  Run(3, "sit");
  Run(2, "show {note}");
  EXPECT_EQ(Sent(), "sit\n");
  EXPECT_EQ(t.shell.console, std::vector<std::string>{"note"});
}

TEST_F(ExecuteEffectTest, NumbersOutsideTheTableDoNothingButTheLineIsSubstituted) {
  t.bot.variables.set("[v]", "1");
  for (std::int16_t n : {-1, -32768, 92, 32767}) {
    // The header says 5:3, but the number argument decides, so no "sit" is sent.
    std::string line = "(5:3) [v] {x}";
    ExecuteEffect(t.bot, line, n);
    EXPECT_EQ(line, "(5:3) 1 {x}");
  }
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(t.shell.console.empty());
  EXPECT_EQ(t.bot.variables.rows().size(), 1u);
}

TEST_F(ExecuteEffectTest, BracesSearchTheSubstitutedLine) {
  t.bot.profile.maps = "Vinca";
  t.bot.game.mapName = "Vinca";
  t.bot.variables.set("[braced]", "{inner}");
  Run(8, "say [braced]");
  EXPECT_EQ(Sent(), "\"inner\n");
  t.bot.variables.set("[word]", "{left} to {right}");
  Run(11, "whisper [word]");
  EXPECT_EQ(Sent(), "wh right left\n");
}

}  // namespace
}  // namespace wyrel

namespace wyrel {
namespace {

// Lines a script author or a substituted value can produce: none may read outside the line or
// leave the bot in a broken state, whatever the effect.
TEST_F(ExecuteEffectTest, OddLinesAreSafeForEveryEffectOfTheseGroups) {
  // On a listed map the gated effects get as far as reading their parameters.
  t.bot.profile.maps = "Vinca";
  t.bot.game.mapName = "Vinca";
  // The explicit length 19 keeps the NUL characters, at which a plain const char* would end, and
  // takes in the literal's own terminator.
  const std::string lines[] = {
      "",
      "(5:",
      "{",
      "}",
      "(5:1) }{",
      "(5:1) {}",
      "(5:1) {}{}{}{}",
      "(5:1) {a} to {",
      "(5:1) {a} and store {",
      "(5:1) } to { and store {",
      "(5:1) {{{{}}}}",
      std::string("(5:1) {\0}{\0}{\0}{\0}", 19),
      "(5:1) {" + std::string(300, 'x') + "}{" + std::string(300, 'y') + "}{v}{k}",
      "(5:1) {1e999}{-1e999}{nan}{inf}",
  };
  for (int n = 2; n <= 91; ++n) {
    if (n >= 80 && n <= 87) continue;  // connection, profile lists and walking
    for (const auto& l : lines) {
      std::string line = l;
      ExecuteEffect(t.bot, line, static_cast<std::int16_t>(n));
    }
  }
  for (const auto& s : t.server.sent) EXPECT_EQ(s.back(), '\n');
}

}  // namespace
}  // namespace wyrel
