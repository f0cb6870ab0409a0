/*
 * Checks that the descriptions tools read about conditions and built-in variables agree with what
 * the evaluation and the substitution really do, so that neither side can change alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "bot/bot.h"
#include "script/evaluate_condition.h"
#include "script/substitute_variables.h"

namespace wyrel {
namespace {

TEST(ConditionForms, DescribeExactlyTheConditionsThatExist) {
  // Slot n + 1 of the table belongs to condition n, so 0 is in slot 1 and 134 in slot 135. The
  // loop runs past both ends to check that no form is given there.
  for (int n = -2; n <= 136; ++n) {
    const bool row = n >= 0 && n <= 134 && Conditions()[static_cast<std::size_t>(n + 1)];
    EXPECT_EQ(ConditionFormOf(static_cast<std::int16_t>(n)).has_value(), row) << n;
  }
}

TEST(ConditionForms, ASubjectShowsTheFieldAsItStandsNow) {
  Bot bot;
  bot.game.messageText = "hi there";
  bot.game.speakerName = "Sam|Ra";
  EXPECT_EQ(ConditionSubject(bot, 6, 4), "message \"hi there\"");
  EXPECT_EQ(ConditionSubject(bot, 0, 4), "player \"Sam|Ra\"");
  // The same condition has a subject in event 4 but none in event 6, so the event decides.
  EXPECT_EQ(ConditionSubject(bot, 0, 6), "no player for this event");
  EXPECT_EQ(ConditionSubject(bot, 114, 4), "");
}

// The list of built-in names tools read is the list the substitution replaces.
TEST(BuiltinVariableNames, EveryListedNameIsReplaced) {
  Bot bot;
  bot.game.messageText = "one two";
  bot.game.diceAmount = 1;
  bot.game.diceValues = {4};
  for (const auto name : BuiltinVariableNames()) {
    // The cookie name needs event 40 to be replaced; the other names are tried in event 4.
    bot.script.currentEvent = name == "[cookiename]" ? 40 : 4;
    const std::string text(name);
    EXPECT_NE(SubstituteVariables(bot, text), text) << text;
    EXPECT_TRUE(IsBuiltinVariableName(text)) << text;
  }
  for (const auto family : NumberedVariableFamilies()) {
    const std::string text = std::string(family) + "1]";
    EXPECT_NE(SubstituteVariables(bot, text), text) << text;
    EXPECT_TRUE(IsBuiltinVariableName(text));
    // Numbering starts at 1, so 0 is refused just like a letter.
    EXPECT_FALSE(IsBuiltinVariableName(std::string(family) + "0]"));
    EXPECT_FALSE(IsBuiltinVariableName(std::string(family) + "x]"));
  }
  EXPECT_FALSE(IsBuiltinVariableName("[Player]"));
}

}  // namespace
}  // namespace wyrel
