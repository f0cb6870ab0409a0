/*
 * Checks that resetting the game state empties what has been gathered but keeps the dream
 * coordinates, and what script substitution then makes of the dice names.
 */
#include "bot/game_state.h"

#include <gtest/gtest.h>

#include "doubles.h"
#include "script/substitute_variables.h"

namespace wyrel {
namespace {

TEST(ResetGameState, EmptiesEverythingButTheDreamPosition) {
  GameState g;
  g.messageText = "hi";
  g.speakerName = "S";
  g.wyrelName = "W";
  g.wyrelPassword = "secret";
  g.wyrelIntoX = 4;
  g.moveFrame = 3;
  g.lookDesc = "d";
  g.mapName = "m";
  g.visitorCount = 2;
  g.dreamX = 10;
  g.dreamY = -20;
  g.dreamName = "Dream";
  g.dreamList = "1,2|3,4";
  g.dreamPositions = {"1,2", "3,4"};
  g.requestAccepted = true;
  g.fstMedian = "pm";
  g.diceAmount = 3;
  g.diceValues = {1, 2, 3};
  g.stopped = true;
  ResetGameState(g);

  // Whole records are compared, but a field the reset forgets shows up only if it was given a
  // value other than its default above, so a new field needs a line there too.
  GameState expected;
  expected.dreamX = 10;
  expected.dreamY = -20;
  EXPECT_EQ(g, expected);
  EXPECT_EQ(g.diceValues, std::vector<std::int16_t>{0});
  EXPECT_EQ(g.dreamPositions, std::vector<std::string>{""});
  EXPECT_EQ(g.diceAmount, 0);
  EXPECT_TRUE(g.wyrelName.empty());
}

// The one die the reset leaves in the list is no roll: [die1] waits for the first one.
TEST(ResetGameState, LeavesTheDiceNamesUnreplacedUntilTheFirstRoll) {
  test::TestBot t;
  t.bot.game.diceAmount = 2;
  t.bot.game.diceValues = {5, 6};
  ResetGameState(t.bot.game);
  EXPECT_EQ(SubstituteVariables(t.bot, "[die1] [dice.amount] [dice.total]"), "[die1] 0 0");
}

}  // namespace
}  // namespace wyrel
