#include <gtest/gtest.h>

#include "doubles.h"
#include "effects/execute_effect.h"
#include "effects/outgoing_commands.h"
#include "effects/walker.h"
#include "net/apply_events.h"
#include "text/base95.h"

namespace wyrel {
namespace {

struct Walker : test::TestBot {
  Walker() { connectServer(); }
  void at(int x, int y) {
    bot.game.wyrelIntoX = static_cast<std::int16_t>(x);
    bot.game.wyrelIntoY = static_cast<std::int16_t>(y);
  }
  // A reported move: the previous position becomes the old current one.
  void movedTo(int x, int y) {
    bot.game.wyrelFromX = bot.game.wyrelIntoX;
    bot.game.wyrelFromY = bot.game.wyrelIntoY;
    at(x, y);
  }
  void walkTo(const std::string& x, const std::string& y) {
    std::string line = "(5:86) walk to {" + x + "} {" + y + "}";
    ExecuteEffect(bot, line, 86);
  }
  // The step sent by one tick, or "" when nothing was sent.
  std::string tick() {
    const std::size_t before = server.sent.size();
    OnMoveTimer(bot);
    return server.sent.size() == before ? "" : server.sent.back();
  }
};

// An odd column goes up by one, towards the positive side: 11 becomes 12 and -3 becomes -2. Rows
// are kept as given.
TEST(WalkEffect, SetsTheTargetOnAnEvenColumnAndStartsTheTimer) {
  const struct {
    const char *x, *y;
    int tx, ty;
  } cases[] = {{"11", "5", 12, 5}, {"12", "7", 12, 7}, {"-3", "2", -2, 2}, {"0", "0", 0, 0}};
  for (const auto& c : cases) {
    Walker w;
    w.walkTo(c.x, c.y);
    EXPECT_EQ(w.bot.walker.walkTargetX, c.tx) << c.x;
    EXPECT_EQ(w.bot.walker.walkTargetY, c.ty) << c.y;
    EXPECT_TRUE(w.bot.tmrMove->enabled());
    EXPECT_EQ(w.bot.tmrMove->interval(), 500) << "effect 87 leaves the interval alone";
  }
}

TEST(WalkEffect, WithoutBracesDoesNothing) {
  Walker w;
  std::string line = "(5:86) walk somewhere";
  ExecuteEffect(w.bot, line, 86);
  EXPECT_FALSE(w.bot.tmrMove->enabled());
}

TEST(WalkEffect, StopKeepsTheTarget) {
  Walker w;
  w.walkTo("20", "8");
  std::string line = "(5:87) stop walking.";
  ExecuteEffect(w.bot, line, 87);
  EXPECT_FALSE(w.bot.tmrMove->enabled());
  EXPECT_EQ(w.bot.walker.walkTargetX, 20);
  EXPECT_EQ(w.bot.walker.walkTargetY, 8);
}

TEST(WalkEffect, ReadsTheFirstAndLastBracePairAsRoundedNumbers) {
  const struct {
    const char* line;
    int tx, ty;
  } cases[] = {
      {"(5:86) walk to {12} {5}", 12, 5},           {"(5:86) walk to {12}", 12, 12},
      {"(5:86) walk to {11} by {x} to {7}", 12, 7}, {"(5:86) walk to {10.5} {5.5}", 10, 6},
      {"(5:86) walk to {11.5} {4.5}", 12, 4},       {"(5:86) walk to {12.5} {6.4}", 12, 6},
      {"(5:86) walk to {9.6} { 7 }", 10, 7},        {"(5:86) walk to {north} {}", 0, 0},
  };
  for (const auto& c : cases) {
    Walker w;
    std::string line = c.line;
    ExecuteEffect(w.bot, line, 86);
    EXPECT_EQ(w.bot.walker.walkTargetX, c.tx) << c.line;
    EXPECT_EQ(w.bot.walker.walkTargetY, c.ty) << c.line;
    EXPECT_TRUE(w.bot.tmrMove->enabled()) << c.line;
  }
}

TEST(WalkEffect, RunsOffTheActiveMap) {
  Walker w;
  w.bot.profile.maps = "Acropolis";
  w.bot.game.mapName = "Allegria Island";
  w.walkTo("20", "8");
  EXPECT_TRUE(w.bot.tmrMove->enabled());
  EXPECT_EQ(w.bot.walker.walkTargetX, 20);
  std::string line = "(5:87) stop walking.";
  ExecuteEffect(w.bot, line, 87);
  EXPECT_FALSE(w.bot.tmrMove->enabled());
}

// A fresh timer has 500 ms; it is the tick, not the effect, that sets 675.
TEST(MoveTimer, FirstTickSwitchesToTheWalkingInterval) {
  Walker w;
  w.at(10, 10);
  w.walkTo("20", "10");
  EXPECT_EQ(w.bot.tmrMove->interval(), 500);
  EXPECT_EQ(w.tick(), "m 3\n");
  EXPECT_EQ(w.bot.tmrMove->interval(), 675);
  EXPECT_TRUE(w.bot.tmrMove->enabled());
}

// The 11 is raised to 12, where the bot already stands. The tick sets the interval before it finds
// that out, so 675 is expected even here.
TEST(MoveTimer, AtTheTargetStopsWithoutSending) {
  Walker w;
  w.at(12, 6);
  w.walkTo("11", "6");
  EXPECT_EQ(w.tick(), "");
  EXPECT_TRUE(w.server.sent.empty());
  EXPECT_EQ(w.bot.walker.walkTargetX, 0);
  EXPECT_EQ(w.bot.walker.walkTargetY, 0);
  EXPECT_FALSE(w.bot.tmrMove->enabled());
  EXPECT_EQ(w.bot.tmrMove->interval(), 675);
}

TEST(MoveTimer, ALaterWalkKeepsTheWalkingInterval) {
  Walker w;
  w.at(10, 10);
  w.walkTo("20", "10");
  EXPECT_EQ(w.tick(), "m 3\n");
  std::string stop = "(5:87) stop walking.";
  ExecuteEffect(w.bot, stop, 87);
  w.walkTo("30", "10");
  EXPECT_TRUE(w.bot.tmrMove->enabled());
  EXPECT_EQ(w.bot.tmrMove->interval(), 675);
}

TEST(MoveTimer, TheFirstTickAfterAWalkEffect) {
  // The target as effect 87 leaves it decides the first tick: an odd x is raised, a fraction
  // rounds half to even.
  const struct {
    int x, y;
    const char *tx, *ty;
    const char* step;  // "" when the tick finds the bot at the target
  } cases[] = {
      {12, 6, "11", "6", ""},          {12, 6, "12", "6", ""},   {12, 6, "13", "6", "m 3\n"},
      {14, 6, "13", "6", ""},          {12, 6, "11.5", "6", ""}, {12, 6, "12.5", "6.5", ""},
      {14, 6, "13.5", "4.5", "m 7\n"}, {10, 6, "10.5", "6", ""}, {12, 6, "12", "7", "m 1\n"},
  };
  for (const auto& c : cases) {
    Walker w;
    w.at(c.x, c.y);
    // A previous position two columns away keeps the tick from taking the bot as stuck, so the
    // step shows the plain choice of direction. For example {13} becomes 14, which lies right of
    // 12 and gives 3.
    w.bot.game.wyrelFromX = static_cast<std::int16_t>(c.x - 2);
    w.walkTo(c.tx, c.ty);
    EXPECT_EQ(w.tick(), c.step) << "from (" << c.x << "," << c.y << ") to {" << c.tx << "} {"
                                << c.ty << "}";
    EXPECT_EQ(w.bot.tmrMove->enabled(), *c.step != '\0') << c.tx << " " << c.ty;
  }
}

// A target to the right gives 9 when it is any row higher, otherwise 3. A target to the left gives
// 7 only when it is exactly one row higher, otherwise 1. In the same column, one row down gives 1
// and more rows 3, one row up gives 9 and more rows 7. At the target the answer is 0.
TEST(MoveTimer, DirectionToTarget) {
  const struct {
    int x, y, tx, ty, direction;
  } cases[] = {
      {10, 10, 20, 5, 9},
      {10, 10, 20, 10, 3},
      {10, 10, 20, 12, 3},
      {10, 5, 10, 6, 1},
      {10, 5, 10, 9, 3},
      {10, 5, 10, 4, 9},
      {10, 5, 10, 1, 7},
      {10, 5, 10, 5, 0},
      {20, 10, 10, 10, 1},
      {20, 10, 10, 14, 1},
      {20, 10, 10, 9, 7},
      {20, 10, 10, 4, 1},
      // One row apart and two rows apart are on either side of every row test.
      {10, 10, 20, 9, 9},
      {10, 5, 10, 7, 3},
      {10, 5, 10, 3, 7},
      {20, 10, 10, 8, 1},
      {-4, -3, -4, -2, 1},
      {-4, -3, -6, -4, 7},
  };
  for (const auto& c : cases) {
    Walker w;
    w.at(c.x, c.y);
    w.bot.walker.walkTargetX = static_cast<std::int16_t>(c.tx);
    w.bot.walker.walkTargetY = static_cast<std::int16_t>(c.ty);
    EXPECT_EQ(DirectionToTarget(w.bot), c.direction)
        << "(" << c.x << "," << c.y << ") to (" << c.tx << "," << c.ty << ")";
  }
}

// Rows are staggered: from an even row the western steps keep x and the eastern ones add 2, from
// an odd row the western steps subtract 2 and the eastern ones keep x. So 1 leads from (10, 4) to
// (10, 5), but from (10, 5) to (8, 6).
TEST(MoveTimer, NeighbourCellsAlternateWithTheRow) {
  const struct {
    int y, direction, nx, ny;
  } cases[] = {{4, 9, 12, 3}, {4, 7, 10, 3}, {4, 3, 12, 5}, {4, 1, 10, 5},
               {5, 9, 10, 4}, {5, 7, 8, 4},  {5, 3, 10, 6}, {5, 1, 8, 6}};
  for (const auto& c : cases) {
    Walker w;
    w.at(10, c.y);
    EXPECT_EQ(NeighbourCell(w.bot, c.direction),
              (Cell{static_cast<std::int16_t>(c.nx), static_cast<std::int16_t>(c.ny)}))
        << "row " << c.y << " direction " << c.direction;
  }
}

// One row down in the same column gives 1, which leads from odd row 5 to (8, 6). The target then
// lies to the right in the same row, which gives 3.
TEST(MoveTimer, OneRowSouthTakesTwoSteps) {
  Walker w;
  w.at(10, 5);
  w.bot.game.wyrelFromX = 8;  // moved here earlier
  w.walkTo("10", "6");
  EXPECT_EQ(w.tick(), "m 1\n");
  w.movedTo(8, 6);
  EXPECT_EQ(w.tick(), "m 3\n");
  w.movedTo(10, 6);
  EXPECT_EQ(w.tick(), "");
  EXPECT_FALSE(w.bot.tmrMove->enabled());
}

// The target is six rows higher, yet the first step goes down: to the left, only a target exactly
// one row higher gives 7.
TEST(MoveTimer, FarColumnWalksSouthWestFirst) {
  Walker w;
  w.at(20, 10);
  w.bot.game.wyrelFromX = 22;
  w.walkTo("10", "4");
  EXPECT_EQ(w.tick(), "m 1\n");
}

// The list holds x,y entries separated by bars. An empty list must not match the cell (0, 0), nor
// an entry without a row match row 0; a third field is ignored, and numbers may carry spaces or a
// decimal part.
TEST(MoveTimer, DreamCells) {
  const struct {
    const char* list;
    int x, y;
    bool dream;
  } cases[] = {{"", 0, 0, false},       {"8,6", 8, 6, true},     {"10,4|8,6", 8, 6, true},
               {"8,6", 6, 8, false},    {" 8, 6 ", 8, 6, true},  {"8", 8, 0, false},
               {"8,6,2|x", 8, 6, true}, {"|||8,6|", 8, 6, true}, {"8.0,6", 8, 6, true}};
  for (const auto& c : cases) {
    Walker w;
    w.bot.game.dreamList = c.list;
    EXPECT_EQ(IsDreamCell(w.bot, {static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)}),
              c.dream)
        << "\"" << c.list << "\" at " << c.x << "," << c.y;
  }
}

TEST(MoveTimer, ADreamInTheWayIsWalkedAround) {
  // Bot at (10, 4), even row: SW (10,5), SE (12,5), NW (10,3), NE (12,3).
  const struct {
    int direction;
    const char* dreams;
    int taken;
  } cases[] = {
      {1, "10,5", 3},
      {1, "10,5|12,5", 7},
      {1, "10,5|12,5|10,3", 9},
      {3, "12,5", 1},
      {3, "12,5|10,5", 9},
      {3, "12,5|10,5|12,3", 7},
      {7, "10,3", 9},
      {7, "10,3|12,3", 1},
      {7, "10,3|12,3|10,5", 3},
      {9, "12,3", 7},
      {9, "12,3|10,3", 3},
      {9, "12,3|10,3|12,5", 1},
      {1, "10,5|12,5|10,3|12,3", 9},
  };
  // Each direction has its own fixed order of alternatives: 1 tries 3, 7, 9; 3 tries 1, 9, 7; 7
  // tries 9, 1, 3; 9 tries 7, 3, 1. The last one is taken without a free cell being required,
  // which is why 1 still gives 9 when all four cells hold dreams.
  for (const auto& c : cases) {
    Walker w;
    w.at(10, 4);
    w.bot.game.dreamList = c.dreams;
    EXPECT_EQ(BlockedAlternative(w.bot, c.direction), c.taken)
        << c.direction << " with dreams " << c.dreams;
  }
}

// The target one row down gives 1, but from odd row 5 that leads to the dream at (8, 6), so the
// first alternative, 3, is sent.
TEST(MoveTimer, ADreamSouthWestSendsTheStepSouthEast) {
  Walker w;
  w.at(10, 5);
  w.bot.game.wyrelFromX = 12;
  w.bot.game.wyrelFromY = 4;
  w.bot.game.dreamList = "8,6";
  w.walkTo("10", "6");
  EXPECT_EQ(w.tick(), "m 3\n");
}

// Equal positions make the first choice, 9, count as failed before anything is sent, so the first
// step is already 7. The fourth tick finds no untried direction: it sends 9 once more, clears the
// target and stops the timer.
TEST(MoveTimer, StuckTriesEveryOtherDirectionThenGivesUp) {
  Walker w;
  w.at(10, 10);
  w.bot.game.wyrelFromX = 10;
  w.bot.game.wyrelFromY = 10;
  w.walkTo("20", "4");
  std::vector<std::string> steps;
  for (int i = 0; i < 4; ++i) steps.push_back(w.tick());
  EXPECT_EQ(steps, (std::vector<std::string>{"m 7\n", "m 3\n", "m 1\n", "m 9\n"}));
  EXPECT_EQ(w.bot.walker.walkTargetX, 0);
  EXPECT_EQ(w.bot.walker.walkTargetY, 0);
  EXPECT_FALSE(w.bot.tmrMove->enabled());
}

TEST(MoveTimer, StuckTriesTheAlternativesOfEachDirectionInOrder) {
  const struct {
    int tx, ty;  // a target in the direction first chosen from (10, 10)
    std::vector<std::string> steps;
  } cases[] = {
      {0, 12, {"m 3\n", "m 7\n", "m 9\n", "m 1\n"}},
      {20, 12, {"m 1\n", "m 9\n", "m 7\n", "m 3\n"}},
      {0, 9, {"m 9\n", "m 1\n", "m 3\n", "m 7\n"}},
  };
  // The orders are the same as for dreams in the way, with the first choice itself coming last.
  for (const auto& c : cases) {
    Walker w;
    w.at(10, 10);
    w.movedTo(10, 10);
    w.walkTo(std::to_string(c.tx), std::to_string(c.ty));
    std::vector<std::string> steps;
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(w.bot.tmrMove->enabled()) << "tick " << i << " to " << c.tx << "," << c.ty;
      steps.push_back(w.tick());
    }
    EXPECT_EQ(steps, c.steps) << "to " << c.tx << "," << c.ty;
    EXPECT_FALSE(w.bot.tmrMove->enabled());
    EXPECT_EQ(w.bot.walker.walkTargetX, 0);
    EXPECT_EQ(w.bot.walker.walkTargetY, 0);
  }
}

TEST(MoveTimer, AStuckAlternativeIntoADreamIsWalkedAround) {
  // Stuck heading north-east, the walker turns north-west; that cell holds a dream, so the step
  // goes north-east after all.
  Walker w;
  w.at(10, 10);
  w.movedTo(10, 10);
  w.bot.game.dreamList = "10,9";
  w.walkTo("20", "4");
  EXPECT_EQ(w.tick(), "m 9\n");
  EXPECT_TRUE(w.bot.walker.triedNE && w.bot.walker.triedNW);
}

TEST(MoveTimer, AFailedStepWithoutAReportKeepsTheDirection) {
  // The server reported the bot's last move and nothing since: the walker does not count itself
  // stuck and goes on in the same direction.
  Walker w;
  w.at(8, 10);
  w.movedTo(10, 10);
  w.walkTo("30", "10");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w.tick(), "m 3\n") << "tick " << i;
  EXPECT_TRUE(w.bot.tmrMove->enabled());
  EXPECT_EQ(w.bot.walker.walkTargetX, 30);
}

// Giving up leaves the tried flags set, so a new walk from the same spot gets one last step and
// ends in its first tick. A reported move makes the positions differ, and the walk carries on.
TEST(MoveTimer, AfterGivingUpANewWalkGivesUpAtOnceUntilTheBotMoves) {
  Walker w;
  w.at(10, 10);
  w.movedTo(10, 10);
  w.walkTo("20", "4");
  for (int i = 0; i < 4; ++i) w.tick();
  ASSERT_FALSE(w.bot.tmrMove->enabled());
  w.walkTo("20", "12");
  EXPECT_EQ(w.tick(), "m 3\n");
  EXPECT_FALSE(w.bot.tmrMove->enabled());
  EXPECT_EQ(w.bot.walker.walkTargetX, 0);

  w.walkTo("20", "12");
  w.movedTo(12, 11);
  EXPECT_EQ(w.tick(), "m 3\n");
  EXPECT_TRUE(w.bot.tmrMove->enabled());
}

TEST(MoveTimer, DreamsReportedByTheServerAreAvoidedUntilTheyGo) {
  Walker w;
  w.at(10, 5);
  w.bot.game.wyrelFromX = 12;
  w.bot.game.wyrelFromY = 4;
  w.walkTo("10", "6");
  // A dream at (8, 6), south-west of the odd row 5; then another one at (20, 7).
  const std::string sw = text::EncodeBase95Pair(8, 2) + text::EncodeBase95Pair(6, 1);
  const std::string far = text::EncodeBase95Pair(20, 2) + text::EncodeBase95Pair(7, 1);
  HandleServerLine(w.bot, "]s" + sw + "Dream");
  HandleServerLine(w.bot, "]s" + far + "Other");
  EXPECT_EQ(w.tick(), "m 3\n");
  HandleServerLine(w.bot, "]t" + sw);
  EXPECT_EQ(w.tick(), "m 1\n");
}

TEST(MoveTimer, MovingAgainClearsTheTriedDirections) {
  Walker w;
  w.at(10, 10);
  w.bot.game.wyrelFromX = 10;
  w.bot.game.wyrelFromY = 10;
  w.walkTo("20", "4");
  EXPECT_EQ(w.tick(), "m 7\n");
  EXPECT_EQ(w.tick(), "m 3\n");
  w.movedTo(12, 11);  // the step south-east went through
  // From (12, 11) the target (20, 4) lies to the right and higher, so the plain choice 9 is back
  // although it was marked as tried before.
  EXPECT_EQ(w.tick(), "m 9\n");
  EXPECT_FALSE(w.bot.walker.triedNE || w.bot.walker.triedNW || w.bot.walker.triedSE ||
               w.bot.walker.triedSW);
  EXPECT_TRUE(w.bot.tmrMove->enabled());
}

// The flags belong to the spot where the bot is stuck, not to the target. With 9 and 7 already
// used up, the new walk has only 3 and 1 left before it gives up.
TEST(MoveTimer, ANewTargetKeepsTheTriedDirections) {
  Walker w;
  w.at(10, 10);
  w.bot.game.wyrelFromX = 10;
  w.bot.game.wyrelFromY = 10;
  w.walkTo("20", "4");
  EXPECT_EQ(w.tick(), "m 7\n");  // 9 and 7 tried
  w.walkTo("20", "12");          // towards 3 now
  EXPECT_EQ(w.tick(), "m 1\n");  // 3 tried, 1 next
  EXPECT_EQ(w.tick(), "m 3\n");  // all tried: gives up, one last step
  EXPECT_FALSE(w.bot.tmrMove->enabled());
}

TEST(MoveTimer, WithoutAConnectionTheWalkerGivesUp) {
  Walker w;
  w.server.setState(SocketState::Closed);
  w.at(10, 10);
  w.movedTo(10, 10);
  w.walkTo("30", "10");
  for (int i = 0; i < 4 && w.bot.tmrMove->enabled(); ++i) OnMoveTimer(w.bot);
  EXPECT_TRUE(w.server.sent.empty());
  EXPECT_FALSE(w.bot.tmrMove->enabled());
  EXPECT_EQ(w.bot.walker.walkTargetX, 0);
}

}  // namespace
}  // namespace wyrel
