// What one server line may cost: the events it raises and what the bot keeps from it grow
// with the line, never with its square or without bound.
#include <gtest/gtest.h>

#include <string>

#include "doubles.h"
#include "net/apply_events.h"
#include "net/line_fields.h"
#include "parser_fixture.h"
#include "script/events.h"
#include "text/lists.h"

namespace wyrel {
namespace {

struct Counted : test::TestBot {
  Counted() {
    bot.handlers = &handlers;
    setScript(test::ScriptWithEveryEvent());
  }
  long parse(const std::string& line) {
    handlers.effects = 0;
    HandleServerLine(bot, line);
    return handlers.effects;
  }
  test::CountingHandlers handlers;
};

TEST(LineWork, AVisitorListRepeatingOneNameRaisesNoMoreEventsThanItHasEntries) {
  for (const int n : {1, 2, 50, 1000}) {
    Counted t;
    std::string list = "Amy";
    for (int k = 1; k < n; ++k) list += ", Amy";
    const std::string line = "(* Current players: " + list + ".";
    EXPECT_EQ(t.parse(line), n + 1) << n;  // arrivals and the list's own event
    // Before, n stayed events for each of the n old entries.
    const long events = t.parse(line);
    EXPECT_LE(events, 2L * n + 1) << n;
    EXPECT_GE(events, n + 1L) << n;
  }
}

std::string DreamLine(char kind, int x, int y) {
  return std::string("]") + kind + test::Pair(x / 2) + test::Pair(y) + (kind == 's' ? "dream" : "");
}

TEST(LineWork, TheDreamListKeepsItsNewestEntriesUpToTheBound) {
  Counted t;
  t.bot.settings.maxDreamEntries = 3;
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(t.parse(DreamLine('s', 2 * k, k)), 1) << k;
  const GameState& g = t.bot.game;
  EXPECT_EQ(g.dreamList, "6,3|8,4|10,5");
  EXPECT_EQ(g.dreamPositions, (std::vector<std::string>{"6,3", "8,4", "10,5"}));
  // A position shown twice is one entry per line, and disappears at once.
  t.parse(DreamLine('s', 8, 4));
  EXPECT_EQ(g.dreamList, "8,4|10,5|8,4");
  t.parse(DreamLine('t', 8, 4));
  EXPECT_EQ(g.dreamList, "10,5");
  EXPECT_EQ(g.dreamPositions, std::vector<std::string>{"10,5"});
  t.parse(DreamLine('t', 30, 3));
  EXPECT_EQ(g.dreamList, "10,5");
  t.parse(DreamLine('t', 10, 5));
  EXPECT_EQ(g.dreamList, "");
  EXPECT_EQ(g.dreamPositions, std::vector<std::string>{""});
  t.parse(DreamLine('s', 2, 1));
  EXPECT_EQ(g.dreamList, "2,1");
}

TEST(LineWork, TheDefaultDreamBoundHoldsAgainstAFlood) {
  Counted t;
  const std::size_t bound = t.bot.settings.maxDreamEntries;
  for (std::size_t k = 0; k < bound + 5; ++k) {
    t.parse(DreamLine('s', static_cast<int>(2 * (k % 4000)), static_cast<int>(k / 4000)));
  }
  const GameState& g = t.bot.game;
  ASSERT_EQ(g.dreamPositions.size(), bound);
  EXPECT_EQ(g.dreamPositions.front(), "10,0") << "the five oldest went first";
  EXPECT_EQ(g.dreamPositions, text::Split(g.dreamList, "|"));
}

// A list the bot did not build itself (an earlier state, a test) is read as it stands.
TEST(LineWork, ADreamListSetFromOutsideIsTakenAsItIs) {
  Counted t;
  t.bot.game.dreamList = "2,2|4,4|2,2";
  t.parse(DreamLine('t', 6, 6));
  EXPECT_EQ(t.bot.game.dreamList, "2,2|4,4|2,2");
  EXPECT_EQ(t.bot.game.dreamPositions, (std::vector<std::string>{"2,2", "4,4", "2,2"}));
  t.parse(DreamLine('t', 2, 2));
  EXPECT_EQ(t.bot.game.dreamList, "4,4");
}

}  // namespace
}  // namespace wyrel
