/*
 * Checks the event table against what the line parser raises, then feeds the parser damaged input.
 * Rows of server lines are paired with event numbers; a loop plays each row to a fresh bot and
 * looks for the number in the event log. Numbers that server lines do not raise are listed by
 * hand, and both sets together must cover the whole table. The last test sends 5000 seeded random
 * lines to one bot and checks after each that the lists in its record can still be indexed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "net/line_fields.h"
#include "parser_fixture.h"
#include "text/lists.h"

namespace wyrel::test {
namespace {

// A row passes when its event shows up after all its lines have been handled, in order, by the
// same bot.
struct EventLine {
  int event;
  std::vector<std::string> lines;  // the lines before set the scene
};

// One line for every event that the server's lines raise.
std::vector<EventLine> EventLines() {
  // One group of a trigger report: trigger number, halved x, y. Each pair takes two characters.
  const std::string groups = Pair(1) + Pair(2) + Pair(3);
  // Events 22, 23, 33 and 34 depend on what the bot has seen before, so their rows hold two lines:
  // first a visitor list to compare with, or an acceptance that then waits for the join or
  // summons.
  return {
      {4, {"(Bob: hi"}},
      {5, {"({S} Bob shouts: hi"}},
      {6, {"(Bob waves."}},
      {7, {"([ Bob whispers, \"hi\" to you. ]"}},
      {8, {"(You say, \"hi\""}},
      {9, {"(You shout, \"hi\""}},
      {10, {"(Tess waves."}},
      {11, {"([ You whisper \"hi\" to Bob. ]"}},
      {12, {"([#] Notice"}},
      {13, {"]f#SDDDDDDDDfcgBob"}},
      {14, {"(> A bot."}},
      {15, {"/#SBBBBBBBB" + Pair(1) + Pair(2) + Pair(3) + Pair(4) + Pair(5)}},
      {16, {";acropoli.map"}},
      {17, {";allegria.map"}},
      {18, {";furn.map"}},
      {19, {";imagine.map"}},
      {20, {";go.map"}},
      {21, {"(* Current players: Bob."}},
      {22, {"(* Current players: Bob.", "(* Current players: Bob."}},
      {23, {"(* Current players: Bob.", "(* Current players: Amy."}},
      {24, {"(* Current players: Bob."}},
      {25, {"]va" + Pair(1) + Pair(2)}},
      {26, {"]vb" + Pair(1) + Pair(2)}},
      {27,
       {"([*] Bob requests permission to join your company. To accept the request, type `summon "
        "and press <enter>. To decline, type `decline and press <enter>"}},
      {28,
       {"([*] Bob asks you to join his / her company. To accept the request, type `join and "
        "press <enter>. To decline, type `decline and press <enter>"}},
      {29, {"([*] Bob joins you."}},
      {30, {"([*] Bob summons you."}},
      {31, {"(* You have just been summoned by Amy"}},
      {32, {"([*] Your request for a summons went to Bob"}},
      {33, {"([*] Bob has accepted your request.", "([*] Bob summons you."}},
      {34, {"([*] Bob has accepted your request.", "([*] Bob joins you."}},
      {35, {"(* Player Bob is not online anymore."}},
      {36, {"]%1Bob"}},
      {37, {"]%0Bob"}},
      {38, {"6" + Pair(1) + Pair(1) + Pair(1) + Pair(1) + "xx" + groups}},
      {39, {"7" + Pair(1) + Pair(1) + Pair(1) + Pair(1) + groups}},
      {40, {"([%] Alice just gave Bob a cookie."}},
      {41, {"([%] Tess just gave Bob a cookie."}},
      {42, {"([%] Alice just gave Tess a cookie."}},
      {43, {"(* Furcadia Standard Time: 1:02:03 am"}},
      {44, {"([*] Bob rolls 1d6 & gets 4."}},
      {45, {"([*] Bob rolls 1d6: (4) = 4."}},
      {48, {"]s" + Pair(1) + Pair(1) + "Dream"}},
      {49, {"]t" + Pair(1) + Pair(1)}},
  };
}

// The size and the lookups work together: with 49 rows and every number from 1 to 49 found, no
// number can be missing or stand in the table twice.
TEST(EventTable, HoldsEveryEventOnceInOrder) {
  ASSERT_EQ(kEvents.size(), 49u);
  for (std::int16_t n = 1; n <= 49; ++n) {
    // An assertion that ends the test, because the next two lines read through the pointer.
    ASSERT_NE(FindEvent(n), nullptr);
    EXPECT_EQ(FindEvent(n)->number, n);
    EXPECT_STRNE(FindEvent(n)->raisedWhen, "");
  }
  // Just outside either end the lookup must give a null pointer, not the nearest row.
  EXPECT_EQ(FindEvent(0), nullptr);
  EXPECT_EQ(FindEvent(50), nullptr);
}

TEST(EventTable, EveryEventOfTheServersLinesHasALineThatRaisesIt) {
  std::set<int> covered;
  for (const auto& c : EventLines()) {
    // A new bot for each row keeps a visitor list or a waiting acceptance of one row from changing
    // the events of the next.
    TestBot t;
    EventLog log(t.bot);
    t.bot.handlers = &log;
    t.setScript(ScriptWithEveryEvent());
    t.connectServer();
    // Rows 10, 41 and 42 rest on this name: "(Tess waves." is the bot's own emote, while "(Bob
    // waves." is event 6.
    t.bot.game.wyrelName = "Tess";
    for (const auto& line : c.lines) HandleServerLine(t.bot, line);
    // Searches the events of all the row's lines, since others may come along: ";acropoli.map"
    // raises 16 and then 20.
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), c.event), log.events.end())
        << "event " << c.event << " from " << c.lines.back();
    covered.insert(c.event);
  }
  // The rest are raised by the script editor, the session, the timer and the client side.
  const std::set<int> elsewhere{1, 2, 3, 46, 47};
  for (const auto& row : kEvents) {
    // The sum is 0 only for a number in neither set. A new table row therefore needs a line above
    // or an entry in the hand-kept set.
    EXPECT_NE(covered.count(row.number) + elsewhere.count(row.number), 0u)
        << "no line raises event " << row.number;
  }
}

// Lines made of the forms' openings and random bytes, so that every form sees short, cut and
// foreign input. The seed keeps a failure reproducible.
std::string RandomLine(std::mt19937& rng) {
  // The empty opening lets a line begin with a piece or with any byte. Adding or moving entries
  // here changes which lines the seed gives.
  static const std::vector<std::string> openings{"",
                                                 "(",
                                                 "/",
                                                 "<",
                                                 "]",
                                                 ";",
                                                 "6",
                                                 "7",
                                                 "]-#A",
                                                 "]-#B",
                                                 "]%1",
                                                 "]%0",
                                                 "]f",
                                                 "]q",
                                                 "]s",
                                                 "]t",
                                                 "]va",
                                                 "]vb",
                                                 "({S} ",
                                                 "([ ",
                                                 "([ You ",
                                                 "([#] ",
                                                 "([%] ",
                                                 "([*] ",
                                                 "([*] Your ",
                                                 "((",
                                                 "((You enter the dream of ",
                                                 "((Lines of DragonSpeak: ",
                                                 "(* ",
                                                 "(* Player ",
                                                 "(* You ",
                                                 "(* Current players: ",
                                                 "(* Furcadia Standard Time: ",
                                                 "(* One ",
                                                 "(* 3 players in the dream of ",
                                                 "(>",
                                                 "(#B",
                                                 "(You say, \"",
                                                 "(You shout, \"",
                                                 "(Tess ",
                                                 "(Bob: "};
  static const std::vector<std::string> pieces{
      " ",       ": ",       ", ",  ".",   "\"", " to ", ". ]", " to you. ]", " whispers, \"",
      " rolls ", " & gets ", " = ", ") (", "d",  ":",    "|",   "Bob",        "Tess",
      "12",      "-7",       "1e9"};
  // Both bounds of this distribution are inclusive, hence the size less one; the size itself would
  // index past the end.
  std::uniform_int_distribution<std::size_t> opening(0, openings.size() - 1);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> count(0, 12);
  std::uniform_int_distribution<int> kind(0, 2);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string line = openings[opening(rng)];
  for (int n = count(rng); n > 0; --n) {
    // One addition in three, on average, is a known separator, name or number, so that lines often
    // get past the opening and reach the field splitting.
    if (kind(rng) == 0) {
      line += pieces[piece(rng)];
    } else {
      const char c = static_cast<char>(byte(rng));
      // The parser is handed one line at a time, so a newline has no place inside it. Such a draw
      // adds nothing and the line ends up one byte shorter.
      if (c != '\n') line += c;
    }
  }
  return line;
}

// One bot takes all the lines, so that each meets the state left by those before it. Reaching the
// end without a crash or an exception is half of the test.
TEST(RandomLines, NeverStopTheParserAndLeaveTheRecordReadable) {
  TestBot t;
  EventLog log(t.bot);
  t.bot.handlers = &log;
  t.setScript(ScriptWithEveryEvent());
  t.bot.game.wyrelName = "Tess";
  // The empty entry gives the ignore check a name without characters to compare with.
  t.bot.profile.ignores = {"Bob", ""};
  std::mt19937 rng(20261218);
  for (int i = 0; i < 5000; ++i) {
    t.connectServer();  // a booted line closes it
    const std::string line = RandomLine(rng);
    HandleServerLine(t.bot, line);
    const GameState& g = t.bot.game;
    // What other parts index into must stay indexable.
    ASSERT_FALSE(g.diceValues.empty()) << line;
    // An empty dream list still has one position, the empty string, so index 0 must exist at all
    // times.
    ASSERT_FALSE(g.dreamPositions.empty()) << line;
    // The positions are the list cut at "|": "10,5|20,7" has to give "10,5" and "20,7". A handler
    // that changes one must change the other.
    ASSERT_EQ(g.dreamPositions, text::Split(g.dreamList, "|")) << line;
    if (i % 1000 == 999) t.bot.game = GameState{};
    // The log holds a copy of the record for each event and would otherwise grow through all 5000
    // rounds.
    log.clear();
  }
}

}  // namespace
}  // namespace wyrel::test
