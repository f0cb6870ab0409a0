/*
 * Checks the conditions that compare positions and trigger numbers with the numbers in a line's
 * braces. The fixture gives the position fields distinct values, and the tests ask each positive
 * condition together with the negation numbered one higher. The move conditions (1:86) to (1:91)
 * answer whatever the event is. Those from (1:92) to (1:99) answer only on events 38 and 39, which
 * select the dsbot and the ds fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "ask_condition.h"
#include "doubles.h"
#include "script/evaluate_condition.h"

namespace wyrel {
namespace {

// Every position field holds its own value, so that a row reading the wrong field shows.
class MovementConditions : public ::testing::Test {
 protected:
  // X and Y of a position differ by one, so swapped coordinates show, and each ds value is its
  // dsbot counterpart plus 100, so reading the wrong group shows as well.
  MovementConditions() {
    GameState& g = t.bot.game;
    g.moveFromX = 10;
    g.moveFromY = 11;
    g.moveIntoX = 20;
    g.moveIntoY = 21;
    g.dsbotFromX = 30;
    g.dsbotFromY = 31;
    g.dsbotIntoX = 40;
    g.dsbotIntoY = 41;
    g.dsbotTriggerX = 50;
    g.dsbotTriggerY = 51;
    g.dsbotTrigger = 60;
    g.dsFromX = 130;
    g.dsFromY = 131;
    g.dsIntoX = 140;
    g.dsIntoY = 141;
    g.dsTriggerX = 150;
    g.dsTriggerY = 151;
    g.dsTrigger = 160;
  }
  test::TestBot t;
};

struct PositionCase {
  int n;  // the positive line; n + 1 is its negation
  std::int16_t event;
  int x, y;  // where the row's position stands for that event
};

// Each row is asked with the right position and with one coordinate wrong at a time. For (1:86)
// these are 10 and 11, then 10 and 10, then 11 and 11; a single wrong coordinate must already turn
// the answer round.
TEST_F(MovementConditions, EachPositionRowReadsItsFields) {
  const PositionCase cases[] = {
      {86, 15, 10, 11},   {86, 0, 10, 11},  {86, 38, 10, 11},   {88, 15, 20, 21},
      {88, 39, 20, 21},   {90, 15, 20, 21}, {90, 4, 20, 21},    {92, 38, 30, 31},
      {92, 39, 130, 131}, {94, 38, 40, 41}, {94, 39, 140, 141}, {98, 38, 50, 51},
      {98, 39, 150, 151},
  };
  for (const auto& c : cases) {
    const std::string at = "{" + std::to_string(c.x) + "} and {" + std::to_string(c.y) + "}";
    const std::string wrongY = "{" + std::to_string(c.x) + "} and {" + std::to_string(c.x) + "}";
    const std::string wrongX = "{" + std::to_string(c.y) + "} and {" + std::to_string(c.y) + "}";
    const auto ask = [&](int n, const std::string& p) {
      return Ask(t.bot, c.event, "(1:" + std::to_string(n) + ") at " + p);
    };
    SCOPED_TRACE("(1:" + std::to_string(c.n) + ") event " + std::to_string(c.event));
    EXPECT_TRUE(ask(c.n, at));
    EXPECT_FALSE(ask(c.n + 1, at));
    EXPECT_FALSE(ask(c.n, wrongY));
    EXPECT_TRUE(ask(c.n + 1, wrongY));
    EXPECT_FALSE(ask(c.n, wrongX));
    EXPECT_TRUE(ask(c.n + 1, wrongX));
  }
}

// The number is compared without rounding, so 60.5 differs from 60, and only the first brace pair
// counts. On event 15 neither 60 nor 61 makes either condition true.
TEST_F(MovementConditions, TriggerNumberOfTheEventsTrigger) {
  const struct {
    std::int16_t event;
    const char* parameter;
    bool c96, c97;
  } cases[] = {
      {38, "{60}", true, false},  {38, "{160}", false, true},  {39, "{160}", true, false},
      {39, "{60}", false, true},  {38, "{60.5}", false, true}, {38, "{60} {1}", true, false},
      {15, "{60}", false, false}, {15, "{61}", false, false},  {0, "{60}", false, false},
      {38, "60", false, false},   {38, "{60", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.event) + " " + c.parameter);
    EXPECT_EQ(Ask(t.bot, c.event, std::string("(1:96) ") + c.parameter), c.c96);
    EXPECT_EQ(Ask(t.bot, c.event, std::string("(1:97) ") + c.parameter), c.c97);
  }
}

TEST_F(MovementConditions, TriggerRowsAreFalseOutsideTheirEvents) {
  // With the from fields at zero, {0} would satisfy (1:92) and {1} would satisfy (1:93) if the
  // event were not checked.
  t.bot.game.dsbotFromX = t.bot.game.dsbotFromY = 0;
  t.bot.game.dsFromX = t.bot.game.dsFromY = 0;
  for (int n = 92; n <= 99; ++n) {
    for (const std::int16_t event : {0, 1, 4, 15, 37, 40, -1}) {
      SCOPED_TRACE(std::to_string(n) + " event " + std::to_string(event));
      EXPECT_FALSE(Ask(t.bot, event, "(1:" + std::to_string(n) + ") {0}"));
      EXPECT_FALSE(Ask(t.bot, event, "(1:" + std::to_string(n) + ") {1}"));
    }
  }
}

// X comes from the first brace pair and Y from the last, so {10} {20} {10} means 10 and 10 and the
// middle pair is skipped. An unreadable position makes the negation false as well.
TEST_F(MovementConditions, PositionParameterForms) {
  t.bot.game.moveIntoX = 10;
  t.bot.game.moveIntoY = 10;
  const struct {
    const char* line;
    bool expected;
  } cases[] = {
      // One pair stands for both coordinates.
      {"(1:88) {10}", true},
      {"(1:89) {10}", false},
      {"(1:88) {10} x {11}", false},
      {"(1:88) {10.5}", false},
      {"(1:89) {10.5}", true},
      {"(1:88) { 10 } and more text", true},
      {"(1:88) {10} {20} {10}", true},
      {"(1:88) 10", false},
      {"(1:89) 10", false},
      {"(1:89) {10", false},
      {"(1:89) {10} }{", false},
      {"(1:88) {[move.into.x]}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Ask(t.bot, 15, c.line), c.expected);
  }
  // Once X and Y differ, only a line whose last pair supplies its own Y can match.
  t.bot.game.moveIntoY = 20;
  EXPECT_TRUE(Ask(t.bot, 15, "(1:88) {10} and then {20} trailing"));
  EXPECT_TRUE(Ask(t.bot, 15, "(1:90) {10} {20}"));
  EXPECT_FALSE(Ask(t.bot, 15, "(1:91) {10} {20}"));
}

// The trigger stands at 150, 151 for event 39, so a matching X alone is not enough for (1:98), and
// a differing Y alone is enough for (1:99).
TEST_F(MovementConditions, OnlyTheYCoordinateDiffers) {
  EXPECT_TRUE(Ask(t.bot, 39, "(1:99) {150} {152}"));
  EXPECT_FALSE(Ask(t.bot, 39, "(1:98) {150} {152}"));
}

}  // namespace
}  // namespace wyrel
