// The world's lines read back by the bot's own parser: each action must raise the event a
// script author expects, with the fields filled as the action said.
#include <gtest/gtest.h>

#include <functional>

#include "parser_fixture.h"
#include "sim/server_lines.h"
#include "sim/world.h"

namespace wyrel::test {
namespace {

using namespace wyrel::sim;

// One row of the table: a line built by the world, the events it must raise and a look at the
// fields afterwards.
struct LineCase {
  const char* what;
  std::string line;
  // One line can raise several. Visitors with Tess and Alice gives 21, 21, 24: a 21 for each name,
  // then a 24 that closes the list.
  Events events;  // the last events the line raises, in order
  // Null where the event numbers are the whole expectation, as for the invitation row.
  std::function<void(const GameState&)> check;
};

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class ServerLines : public ParserTest {};

// All rows go through one parser and one game state, in table order. Tess is the bot here, and the
// parser tells its own lines by that name: the same Emote builder raises 6 for Carol but 10 for
// Tess, and a cookie from Ned raises 42 when given to Tess but 40 when given to Ola.
TEST_F(ServerLines, EachLineRaisesItsEventWithItsFields) {
  const std::vector<LineCase> cases = {
      {"speech",
       line::Speech("Alice", "hello there"),
       {4},
       [](const GameState& g) {
         EXPECT_EQ(g.speakerName, "Alice");
         EXPECT_EQ(g.messageText, "hello there");
       }},
      {"shout",
       line::Shout("Bob", "hi all"),
       {5},
       [](const GameState& g) { EXPECT_EQ(g.messageText, "hi all"); }},
      {"emote",
       line::Emote("Carol", "waves."),
       {6},
       [](const GameState& g) { EXPECT_EQ(g.messageText, "waves."); }},
      {"whisper",
       line::WhisperToBot("Some|Body", "sit"),
       {7},
       [](const GameState& g) {
         // The bar is part of the name and must come through the parser unchanged.
         EXPECT_EQ(g.speakerName, "Some|Body");
         EXPECT_EQ(g.messageText, "sit");
       }},
      {"own speech",
       line::OwnSpeech("hi \"you\""),
       {8},
       [](const GameState& g) { EXPECT_EQ(g.messageText, "hi \"you\""); }},
      {"own shout",
       line::OwnShout("hey"),
       {9},
       [](const GameState& g) { EXPECT_EQ(g.messageText, "hey"); }},
      {"own emote", line::Emote("Tess", "grins."), {10}, nullptr},
      {"own whisper",
       line::OwnWhisper("Eve", "psst"),
       {11},
       [](const GameState& g) {
         // For the bot's own whisper the speaker field holds the other party, not the bot.
         EXPECT_EQ(g.speakerName, "Eve");
         EXPECT_EQ(g.messageText, "psst");
       }},
      {"notice",
       line::Notice("The server restarts soon."),
       {12},
       [](const GameState& g) { EXPECT_EQ(g.messageText, "The server restarts soon."); }},
      {"look",
       line::LookResult("#SDDDDDDDDfcg", "Bob"),
       {13},
       [](const GameState& g) {
         EXPECT_EQ(g.lookName, "Bob");
         // Only the first part of the color string is kept: the trailing "fcg" belongs to neither
         // the colors nor the name.
         EXPECT_EQ(g.lookColors, "#SDDDDDDDD");
       }},
      {"look description",
       line::LookDescription("A fox."),
       {14},
       [](const GameState& g) { EXPECT_EQ(g.lookDesc, "A fox."); }},
      {"appears",
       line::Appears("#SBBBBBBBB", 30, 12),
       {15},
       [](const GameState& g) {
         EXPECT_EQ(g.moveIntoX, 30);
         EXPECT_EQ(g.moveIntoY, 12);
         // An appearance has no starting point, so the origin reads 0. The next row raises the
         // same event 15 with a real origin, which is how a script can tell the two apart.
         EXPECT_EQ(g.moveFromX, 0);
       }},
      {"moves",
       line::Moves("#SBBBBBBBB", 40, 14, 30, 12),
       {15},
       [](const GameState& g) {
         EXPECT_EQ(g.moveIntoX, 40);
         EXPECT_EQ(g.moveIntoY, 14);
         EXPECT_EQ(g.moveFromX, 30);
         EXPECT_EQ(g.moveFromY, 12);
       }},
      {"map",
       line::Map("allegria.map"),
       {17, 20},
       [](const GameState& g) { EXPECT_EQ(g.mapName, "Allegria Island"); }},
      {"visitors",
       line::Visitors({"Tess", "Alice"}),
       {21, 21, 24},
       [](const GameState& g) { EXPECT_EQ(g.visitors, "Tess, Alice"); }},
      {"join request",
       line::JoinRequest("Gus"),
       {27},
       [](const GameState& g) { EXPECT_EQ(g.actorName, "Gus"); }},
      {"invitation", line::JoinInvitation("Hal"), {28}, nullptr},
      {"joins", line::Joins("Ivy"), {29}, nullptr},
      {"summons", line::Summons("Jay"), {30}, nullptr},
      {"online",
       line::Online("Quinn", true),
       {36},
       [](const GameState& g) { EXPECT_EQ(g.onlineName, "Quinn"); }},
      {"offline", line::Online("Quinn", false), {37}, nullptr},
      {"cookie for the bot",
       line::Cookie("Ned", "Tess"),
       {42},
       [](const GameState& g) { EXPECT_EQ(g.cookieFirstName, "Ned"); }},
      {"cookie between others",
       line::Cookie("Ned", "Ola"),
       {40},
       [](const GameState& g) { EXPECT_EQ(g.cookieSecondName, "Ola"); }},
      {"time",
       line::StandardTime(3, 4, 5, "pm"),
       {43},
       [](const GameState& g) {
         EXPECT_EQ(g.fstHour, 3);
         EXPECT_EQ(g.fstMinute, 4);
         EXPECT_EQ(g.fstSecond, 5);
         EXPECT_EQ(g.fstMedian, "pm");
       }},
      {"short roll",
       line::RollTotal("Pat", 3, 6, 11),
       {44},
       [](const GameState& g) { EXPECT_EQ(g.diceTotal, 11); }},
      {"listed roll",
       line::Roll("Pat", 6, {3, 4}),
       {45},
       [](const GameState& g) {
         // The amount is not given to the builder as a number: it follows from the two listed
         // values, and the total is their sum, 3 + 4 = 7.
         EXPECT_EQ(g.diceAmount, 2);
         EXPECT_EQ(g.diceSides, 6);
         EXPECT_EQ(g.diceTotal, 7);
         // Must stop the check here, since index 1 below would be out of range on a shorter list.
         // It leaves only this lambda, and the loop over the rows goes on.
         ASSERT_EQ(g.diceValues.size(), 2u);
         EXPECT_EQ(g.diceValues[1], 4);
       }},
      {"dream appears",
       line::DreamAppears(10, 5, "Zed's dream"),
       {48},
       [](const GameState& g) {
         EXPECT_EQ(g.dreamX, 10);
         EXPECT_EQ(g.dreamY, 5);
         EXPECT_EQ(g.dreamName, "Zed's dream");
       }},
      {"dream ends", line::DreamEnds(10, 5), {49}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Names left from an earlier row would count as already present and change both the events and
    // the list that the visitors row expects.
    game().visitors.clear();
    const auto events = Parse(c.line);
    // With fewer events than expected, the subtraction below would point before the first one, so
    // the test has to end here.
    ASSERT_GE(events.size(), c.events.size()) << c.line;
    // Compares only the tail, so a line may raise other events before the expected ones.
    EXPECT_EQ(Events(events.end() - static_cast<long>(c.events.size()), events.end()), c.events)
        << c.line;
    // Reads the newest logged state, the one that belongs to the last event of this line.
    if (c.check) c.check(log.seen.back());
  }
}

// Sends the world's own output through the parser over several actions. World and parser both
// remember who is present, so the order of the runs matters.
TEST_F(ServerLines, ArrivalsAndDeparturesReachTheBotThroughItsVisitorList) {
  Scenario scenario;
  scenario.players = {{"Alice", DefaultColors(0), ""}, {"Bob", DefaultColors(1), ""}};
  World world(scenario, 1);
  std::vector<std::string> greeting;
  world.login("connect Tess pw", greeting);
  world.login("color #SAAAAAAAA!!!", greeting);
  // The description is the last login step, and only its result is asserted.
  ASSERT_TRUE(world.login("desc A bot.", greeting));
  // The greeting has to be parsed before any action: it brings the map name and the first visitor
  // list, with Tess in it.
  for (const auto& l : greeting) Parse(l);
  EXPECT_EQ(game().mapName, "Allegria Island");
  // Lets the world perform one action, parses every line it sends for it and returns the events of
  // all those lines in order.
  auto run = [&](Action::Kind kind, const std::string& who) {
    Action a;
    a.kind = kind;
    a.player = who;
    Events all;
    for (const auto& l : world.act(a)) {
      const auto e = Parse(l);
      all.insert(all.end(), e.begin(), e.end());
    }
    return all;
  };
  // The appearance raises 15, then the list is compared with the known one: 22 for Tess, who was
  // there, 21 for Alice, who is new, and 24 at the end.
  EXPECT_EQ(run(Action::Kind::Arrives, "Alice"), (Events{15, 22, 21, 24}));
  EXPECT_EQ(game().arrivedName, "Alice");
  // Two names are known by now, hence two 22s before the 21 for Bob.
  EXPECT_EQ(run(Action::Kind::Arrives, "Bob"), (Events{15, 22, 22, 21, 24}));
  // The 23 for Alice falls between the 22s for Tess and Bob, at her old place in the list.
  EXPECT_EQ(run(Action::Kind::Leaves, "Alice"), (Events{22, 23, 22, 24}));
  EXPECT_EQ(game().departedName, "Alice");
  EXPECT_EQ(game().visitors, "Tess, Bob");
}

// Needs no parser, so it compares the world's raw lines, punctuation included.
TEST(WorldAnswers, TheBotsOwnLinesComeBackAsTheServerEchoesThem) {
  Scenario scenario;
  scenario.players = {{"Alice", "#SCCCCCCCCabc", "A fox."}};
  World world(scenario, 1);
  std::vector<std::string> greeting;
  world.login("connect Tess pw", greeting);
  world.login("desc A bot.", greeting);
  EXPECT_EQ(world.answer("\"hello"), std::vector<std::string>{"(You say, \"hello\""});
  EXPECT_EQ(world.answer("-hey"), std::vector<std::string>{"(You shout, \"hey\""});
  EXPECT_EQ(world.answer(":waves."), std::vector<std::string>{"(Tess waves."});
  // The first word after "wh" is the recipient; the rest, blanks included, is the message.
  EXPECT_EQ(world.answer("wh Alice hi there"),
            std::vector<std::string>{"([ You whisper \"hi there\" to Alice. ]"});
  // Colors and name follow each other without a separator, and the description comes as a second
  // line.
  EXPECT_EQ(world.answer("look Alice"),
            (std::vector<std::string>{"]f#SCCCCCCCCabcAlice", "(> A fox."}));
  // A command without an echo gives no lines at all, not one empty line.
  EXPECT_TRUE(world.answer("sit").empty());
}

}  // namespace
}  // namespace wyrel::test
