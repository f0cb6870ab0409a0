/*
 * Checks the condition table against the evaluator, and the list of built-in variable names
 * against the substitution. The table tests walk the rows, build a line such as "(1:6) {Zed}" from
 * a row's number and compare the evaluator's answer with what the row declares. The others set
 * game fields directly and look at the text that comes back.
 */
#include <gtest/gtest.h>

#include <string>

#include "bot/bot.h"
#include "engine/engine_bot.h"
#include "script/condition_rows.h"
#include "script/condition_table.h"
#include "script/evaluate_condition.h"
#include "script/substitute_variables.h"

namespace wyrel {
namespace {

TEST(ConditionTable, HoldsARowForEveryConditionNumberAndNoOther) {
  // Runs two numbers past each end, so -2, -1, 135 and 136 must find no row.
  for (int n = -2; n <= 136; ++n) {
    const ConditionRow* row = FindCondition(static_cast<std::int16_t>(n));
    EXPECT_EQ(row != nullptr, n >= 0 && n <= 134) << n;
    if (row != nullptr) {
      EXPECT_EQ(row->number, n);
    }
  }
  EngineBot bot;
  std::string line = "(1:135) {x}";
  EXPECT_FALSE(EvaluateCondition(bot, line, 135));
}

TEST(ConditionTable, EveryRowHasAnEvaluation) {
  for (const ConditionRow& row : ConditionRows()) EXPECT_NE(row.evaluate, nullptr) << row.number;
}

// A row's subject is the field its evaluation reads: set to the parameter it holds, unless
// negated; set to something else, it holds when negated.
TEST(ConditionTable, TheSubjectIsTheFieldTheConditionReads) {
  // Rows are skipped for several reasons; the count keeps the test from passing with hardly any of
  // them tried.
  int checked = 0;
  for (const ConditionRow& row : ConditionRows()) {
    if (row.test != ConditionTest::Equal && row.test != ConditionTest::Contains &&
        row.test != ConditionTest::InList && row.test != ConditionTest::Like) {
      continue;
    }
    EngineBot bot;
    // The trigger rows read the bot's own fields on event 38.
    bot.script.currentEvent = 38;
    const std::string prefix = "(1:" + std::to_string(row.number) + ") ";
    auto holds = [&](const std::string& parameters) {
      std::string line = prefix + parameters;
      return EvaluateCondition(bot, line, row.number);
    };
    if (const std::string* text = SubjectText(bot, row.subject); text && row.constant.empty()) {
      // The cast is allowed because the field belongs to this bot, which is not const.
      auto& field = const_cast<std::string&>(*text);
      // Zed holds no wildcard and is also a complete list of one name, so the same line suits all
      // four kinds of test.
      field = "Zed";
      EXPECT_EQ(holds("{Zed}"), !row.negated) << prefix;
      field = "Other";
      EXPECT_EQ(holds("{Zed}"), row.negated) << prefix;
      ++checked;
      continue;
    }
    const SubjectNumbers v = SubjectNumbersOf(bot, row.subject, false);
    if (v.x == nullptr || row.test != ConditionTest::Equal || !row.constant.empty()) continue;
    const_cast<std::int16_t&>(*v.x) = 7;
    if (v.y != nullptr) const_cast<std::int16_t&>(*v.y) = 3;
    const std::string parameters = v.y != nullptr ? "{7} {3}" : "{7}";
    EXPECT_EQ(holds(parameters), !row.negated) << prefix;
    // Only x moves, from 7 to 8: one differing coordinate must be enough to break the match.
    const_cast<std::int16_t&>(*v.x) = 8;
    EXPECT_EQ(holds(parameters), row.negated) << prefix;
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

TEST(ConditionForms, ASubjectShowsTheFieldAsItStandsNow) {
  EngineBot bot;
  bot.game.messageText = "hi there";
  bot.game.speakerName = "Sam|Ra";
  EXPECT_EQ(ConditionSubject(bot, 6, 4), "message \"hi there\"");
  EXPECT_EQ(ConditionSubject(bot, 0, 4), "player \"Sam|Ra\"");
  // The speaker's name is still set; the event alone decides that there is no player to show.
  EXPECT_EQ(ConditionSubject(bot, 0, 6), "no player for this event");
  EXPECT_EQ(ConditionSubject(bot, 114, 4), "");
}

// The list of built-in names tools read is the list the substitution replaces.
TEST(BuiltinVariableNames, EveryListedNameIsReplaced) {
  EngineBot bot;
  bot.game.messageText = "one two";
  bot.game.diceAmount = 1;
  bot.game.diceValues = {4};
  for (const auto name : BuiltinVariableNames()) {
    bot.script.currentEvent = name == "[cookiename]" ? 40 : 4;
    const std::string text(name);
    EXPECT_NE(SubstituteVariables(bot, text), text) << text;
    EXPECT_TRUE(IsBuiltinVariableName(text)) << text;
  }
  for (const auto family : NumberedVariableFamilies()) {
    const std::string text = std::string(family) + "1]";
    EXPECT_NE(SubstituteVariables(bot, text), text) << text;
    EXPECT_TRUE(IsBuiltinVariableName(text));
    // Numbered names count from 1, so 0 is refused like a letter.
    EXPECT_FALSE(IsBuiltinVariableName(std::string(family) + "0]"));
    EXPECT_FALSE(IsBuiltinVariableName(std::string(family) + "x]"));
  }
  EXPECT_FALSE(IsBuiltinVariableName("[Player]"));
}

}  // namespace
}  // namespace wyrel
