/*
 * Tests the server lines told apart by their first characters: moves, map changes, portraits,
 * looks, dreams, breath and flame, and trigger reports. Most tests hand one line to Parse, compare
 * the event numbers it returns, and then look at the bot's record. Parse starts the event log
 * afresh each time, while the record, the sent text and the console carry over, so steps within a
 * test depend on their order. The log's copies of the record show the state at the moment of each
 * event, which matters when one line raises several.
 */
#include <gtest/gtest.h>

#include "net/map_names.h"
#include "parser_fixture.h"

namespace wyrel::test {
namespace {

// "/" colours, into x (halved), into y, frame, from x (halved), from y.
std::string MoveLine(const std::string& colors, int intoX, int intoY, int frame, int fromX,
                     int fromY) {
  // The x values travel halved and the parser doubles them: 200 is sent as 100 and read as 200. An
  // odd x would lose its last unit, 199 coming back as 198, so the tests use even ones.
  return "/" + colors + Pair(intoX / 2) + Pair(intoY) + Pair(frame) + Pair(fromX / 2) + Pair(fromY);
}

// The line carries no name; the colours decide whose avatar moved. These differ from the bot's, so
// its own position stays at 0.
TEST_F(ParserTest, MoveOfAnotherAvatarChangesOnlyTheMoveFields) {
  EXPECT_EQ(Parse(MoveLine("#SBBBBBBBB", 200, 5, 7, 198, 6)), Events{15});
  const GameState& g = log.seen.at(0);
  EXPECT_EQ(g.moveColors, "#SBBBBBBBB");
  EXPECT_EQ(g.moveIntoX, 200);
  EXPECT_EQ(g.moveIntoY, 5);
  EXPECT_EQ(g.moveFrame, 7);
  EXPECT_EQ(g.moveFromX, 198);
  EXPECT_EQ(g.moveFromY, 6);
  EXPECT_EQ(g.wyrelIntoX, 0);
  EXPECT_EQ(g.wyrelFromY, 0);
}

// With the bot's colours, the same values go into the move fields and into the bot's position.
TEST_F(ParserTest, MoveOfTheBotsOwnAvatarMovesItsRecordedPosition) {
  EXPECT_EQ(Parse(MoveLine("#SAAAAAAAA", 40, 9, 1, 42, 10)), Events{15});
  const GameState& g = log.seen.at(0);
  EXPECT_EQ(g.wyrelIntoX, 40);
  EXPECT_EQ(g.wyrelIntoY, 9);
  EXPECT_EQ(g.wyrelFromX, 42);
  EXPECT_EQ(g.wyrelFromY, 10);
}

TEST_F(ParserTest, AppearingAvatarHasNoPreviousPosition) {
  // Set to 3 beforehand, so that the zeros below prove that the line clears the old position and
  // does not just leave it alone.
  game().moveFromX = game().moveFromY = 3;
  game().wyrelFromX = game().wyrelFromY = 3;
  EXPECT_EQ(Parse("<#SAAAAAAAA" + Pair(60) + Pair(8) + Pair(2)), Events{15});
  EXPECT_EQ(game().moveIntoX, 120);
  EXPECT_EQ(game().moveIntoY, 8);
  EXPECT_EQ(game().moveFrame, 2);
  EXPECT_EQ(game().moveFromX, 0);
  EXPECT_EQ(game().moveFromY, 0);
  EXPECT_EQ(game().wyrelIntoX, 120);
  EXPECT_EQ(game().wyrelFromX, 0);
  EXPECT_EQ(game().wyrelFromY, 0);
}

TEST_F(ParserTest, MovementLineWithoutItsFullPositionIsNotRead) {
  // With no colours known yet, a bare "/" would otherwise count as the bot's own avatar.
  game().wyrelColors.clear();
  // A value other than 0 makes a wrongly read position show up in the comparison.
  game().wyrelIntoX = 50;
  const GameState before = game();
  // The third line stops after two of its five pairs, the fourth in the middle of the second of
  // its three.
  const std::vector<std::string> lines{"/", "<", "/#SAAAAAAAA" + Pair(1) + Pair(2),
                                       "<#SAAAAAAAA" + Pair(1) + " "};
  for (const auto& line : lines) {
    EXPECT_EQ(Parse(line), Events{}) << line;
    // Compares the whole record, so a field written before the length is checked would be noticed.
    EXPECT_EQ(game(), before) << line;
  }
}

struct MapCase {
  std::string file;
  std::string name;
  Events events;
};

// The cases run on one bot, each expecting the name from the row before as the previous map. The
// file is looked up in any letter case but stored as it came. A listed event for the map comes
// before the general 20, and a file that is not listed, even an empty one, gives "Unknown".
TEST_F(ParserTest, MapChangeNamesTheMapAndRaisesItsEvents) {
  const MapCase cases[] = {
      {"acropoli.map", "Acropolis", {16, 20}},
      {"ACROPOLI.MAP", "Acropolis", {16, 20}},
      {"allegria.map", "Allegria Island", {17, 20}},
      {"furn.map", "Furrabian Nights", {18, 20}},
      {"imagine.map", "Imaginarium", {19, 20}},
      {"newvinca.MAP", "Vinca", {20}},
      {"new2friends.map", "New Haven", {20}},
      {"newfrnds2.map", "New Haven", {20}},
      {"red.map", "Staff Dream", {20}},
      {"mydream.map", "Unknown", {20}},
      {"", "Unknown", {20}},
  };
  game().mapName = "Before";
  std::string previous = "Before";
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(";" + c.file), c.events) << c.file;
    EXPECT_EQ(game().mapFile, c.file);
    EXPECT_EQ(game().mapName, c.name) << c.file;
    EXPECT_EQ(game().previousMapName, previous) << c.file;
    previous = c.name;
  }
}

// The name is compared and not the file, since files can share one: "new2friends.map" and
// "newfrnds2.map" are both New Haven.
TEST(MapNames, EveryRowIsFoundByItsFileInAnyLetterCase) {
  for (const auto& row : kMapNames) {
    const MapNameRow* found = FindMap(text::ToUpper(row.file));
    ASSERT_NE(found, nullptr) << row.file;
    EXPECT_STREQ(found->name, row.name);
  }
  // The extension belongs to the key; a file name without it finds nothing.
  EXPECT_EQ(FindMap("acropoli"), nullptr);
}

TEST_F(ParserTest, PortraitLinesSetEitherTheLooksOrTheSpecialCode) {
  // Filled first so that the empty code below shows that the "A" form clears it. Each form empties
  // the fields of the other.
  game().portraitCode = "C";
  EXPECT_EQ(Parse("]-#A#SCCCCCCCCmfz"), Events{});
  EXPECT_EQ(game().portraitColors, "#SCCCCCCCC");
  EXPECT_EQ(game().portraitGender, "m");
  EXPECT_EQ(game().portraitSpecies, "f");
  EXPECT_EQ(game().portraitMarkings, "z");
  EXPECT_EQ(game().portraitCode, "");

  EXPECT_EQ(Parse("]-#BA"), Events{});
  EXPECT_EQ(game().portraitCode, "A");
  EXPECT_EQ(game().portraitColors, "");
  EXPECT_EQ(game().portraitGender, "");
  EXPECT_EQ(game().portraitSpecies, "");
  EXPECT_EQ(game().portraitMarkings, "");

  Parse("]-#C");  // neither form
  EXPECT_EQ(game().portraitCode, "A");
}

TEST_F(ParserTest, OnlineReports) {
  EXPECT_EQ(Parse("]%1Bob|Smith"), Events{36});
  EXPECT_EQ(game().onlineName, "Bob|Smith");
  EXPECT_EQ(Parse("]%0Amy"), Events{37});
  EXPECT_EQ(game().onlineName, "Amy");
  // Only "1" and "0" after the "]%" are reports. Another digit, or none, leaves the last name in
  // place.
  EXPECT_EQ(Parse("]%2Cat"), Events{});
  EXPECT_EQ(Parse("]%"), Events{});
  EXPECT_EQ(game().onlineName, "Amy");
}

// After "]f" come ten characters of colours, then one each for gender, species and markings; the
// rest of the line is the name, with its "|" kept.
TEST_F(ParserTest, LookResult) {
  EXPECT_EQ(Parse("]f#SDDDDDDDDfcgBob|Smith"), Events{13});
  EXPECT_EQ(game().lookColors, "#SDDDDDDDD");
  EXPECT_EQ(game().lookGender, "f");
  EXPECT_EQ(game().lookSpecies, "c");
  EXPECT_EQ(game().lookMarkings, "g");
  EXPECT_EQ(game().lookName, "Bob|Smith");
}

TEST_F(ParserTest, VersionQueryIsAnsweredOnlyWithoutAClient) {
  EXPECT_EQ(Parse("]q"), Events{});
  EXPECT_EQ(sent(), "rgvstyilixf\n");
  // Parse does not empty the sent text, so the first answer would still be there for the second
  // check.
  t.server.sent.clear();
  t.connectClient();
  Parse("]q");
  EXPECT_EQ(sent(), "");
}

// Dreams are listed as "x,y" with the doubled x, in order of appearance, and are taken out by
// position, as the "]t" line has no name.
TEST_F(ParserTest, DreamsAppearAndDisappearFromTheDreamList) {
  EXPECT_EQ(Parse("]s" + Pair(5) + Pair(5) + "Bob's|Dream"), Events{48});
  EXPECT_EQ(game().dreamX, 10);
  EXPECT_EQ(game().dreamY, 5);
  EXPECT_EQ(game().dreamName, "Bob's|Dream");
  EXPECT_EQ(Parse("]s" + Pair(10) + Pair(7) + "Amy"), Events{48});
  EXPECT_EQ(game().dreamList, "10,5|20,7");
  EXPECT_EQ(game().dreamPositions, (std::vector<std::string>{"10,5", "20,7"}));

  EXPECT_EQ(Parse("]t" + Pair(5) + Pair(5)), Events{49});
  EXPECT_EQ(game().dreamName, "");
  // The second dream had set this to 20, so 10 shows that the removing line writes the position
  // too.
  EXPECT_EQ(game().dreamX, 10);
  EXPECT_EQ(game().dreamList, "20,7");
  EXPECT_EQ(game().dreamPositions, std::vector<std::string>{"20,7"});

  EXPECT_EQ(Parse("]t" + Pair(10) + Pair(7)), Events{49});
  EXPECT_EQ(game().dreamList, "");
  // Emptying the list leaves one empty position and not an empty vector, so that index 0 stays
  // valid.
  EXPECT_EQ(game().dreamPositions, std::vector<std::string>{""});
}

// Six characters end just after the position. The event still comes, but the name and the list
// stay as they were.
TEST_F(ParserTest, DreamLineWithoutANameOnlyMovesTheDreamPosition) {
  Parse("]s" + Pair(5) + Pair(5) + "Bob");
  EXPECT_EQ(Parse("]s" + Pair(1) + Pair(2)), Events{48});
  EXPECT_EQ(game().dreamX, 2);
  EXPECT_EQ(game().dreamY, 2);
  EXPECT_EQ(game().dreamName, "Bob");
  EXPECT_EQ(game().dreamList, "10,5");

  // Seven characters are enough for a name of one.
  EXPECT_EQ(Parse("]s" + Pair(1) + Pair(2) + "D"), Events{48});
  EXPECT_EQ(game().dreamName, "D");
  EXPECT_EQ(game().dreamList, "10,5|2,2");
}

TEST_F(ParserTest, BreathAndFlame) {
  EXPECT_EQ(Parse("]va" + Pair(30) + Pair(4)), Events{25});
  EXPECT_EQ(game().breathX, 60);
  EXPECT_EQ(game().breathY, 4);
  EXPECT_EQ(Parse("]vb" + Pair(31) + Pair(6)), Events{26});
  EXPECT_EQ(game().flameX, 62);
  EXPECT_EQ(game().flameY, 6);
  // An unknown third letter raises nothing and overwrites neither position.
  EXPECT_EQ(Parse("]vc" + Pair(1) + Pair(1)), Events{});
  EXPECT_EQ(game().breathX, 60);
}

// The header holds from x, from y, into x and into y, and each group a trigger number, x and y.
// Only the x values are doubled: 10 becomes 20, while 11 and the trigger 101 stay. The groups
// overwrite the same fields in turn, so each is checked in the copy taken at its event.
TEST_F(ParserTest, TriggerReportOfAnotherPlayerRaisesOneEventPerGroup) {
  const std::string header = Pair(10) + Pair(11) + Pair(12) + Pair(13);
  const std::string groups = Pair(101) + Pair(20) + Pair(21) + Pair(102) + Pair(30) + Pair(31);
  EXPECT_EQ(Parse("7" + header + groups), (Events{39, 39}));
  ASSERT_EQ(log.seen.size(), 2u);
  EXPECT_EQ(log.seen[0].dsFromX, 20);
  EXPECT_EQ(log.seen[0].dsFromY, 11);
  EXPECT_EQ(log.seen[0].dsIntoX, 24);
  EXPECT_EQ(log.seen[0].dsIntoY, 13);
  EXPECT_EQ(log.seen[0].dsTrigger, 101);
  EXPECT_EQ(log.seen[0].dsTriggerX, 40);
  EXPECT_EQ(log.seen[0].dsTriggerY, 21);
  EXPECT_EQ(log.seen[1].dsTrigger, 102);
  EXPECT_EQ(log.seen[1].dsTriggerX, 60);
  EXPECT_EQ(log.seen[1].dsTriggerY, 31);
  // The bot's own trigger fields are separate and must not be touched by a "7" line.
  EXPECT_EQ(game().dsbotTrigger, 0);
}

// The groups start after the two extra characters. If these were not skipped, every trigger number
// and position would be read two characters too early.
TEST_F(ParserTest, TriggerReportOfTheBotSkipsTwoHeaderCharacters) {
  const std::string header = Pair(10) + Pair(11) + Pair(12) + Pair(13) + "xx";
  const std::string groups = Pair(101) + Pair(20) + Pair(21) + Pair(102) + Pair(30) + Pair(31);
  EXPECT_EQ(Parse("6" + header + groups), (Events{38, 38}));
  ASSERT_EQ(log.seen.size(), 2u);
  EXPECT_EQ(log.seen[0].dsbotFromX, 20);
  EXPECT_EQ(log.seen[0].dsbotIntoY, 13);
  EXPECT_EQ(log.seen[0].dsbotTrigger, 101);
  EXPECT_EQ(log.seen[1].dsbotTriggerX, 60);
  EXPECT_EQ(log.seen[1].dsbotTriggerY, 31);
  EXPECT_EQ(game().dsTrigger, 0);
}

TEST_F(ParserTest, ShortTriggerReports) {
  // Half a header is read as far as it goes, but without groups there is no event.
  EXPECT_EQ(Parse("7" + Pair(10) + Pair(11)), Events{});
  EXPECT_EQ(game().dsFromX, 20);
  EXPECT_EQ(game().dsIntoX, 0);
  EXPECT_EQ(Parse("7"), Events{});
  EXPECT_EQ(Parse("6"), Events{});
  // A "6" line counts its groups as a "7" line does but starts them two characters later, so
  // its last group can be cut off by the end of the line: the missing pairs read as 0.
  const std::string header = Pair(1) + Pair(1) + Pair(1) + Pair(1) + "xx";
  // Twenty characters follow the "6". Less the eight of the header, twelve remain, which count as
  // two groups of six. The second starts after sixteen characters and has four left: trigger 5, x
  // 6 doubled to 12, and no y.
  EXPECT_EQ(Parse("6" + header + Pair(3) + Pair(3) + Pair(3) + Pair(5) + Pair(6)),
            (Events{38, 38}));
  EXPECT_EQ(game().dsbotTrigger, 5);
  EXPECT_EQ(game().dsbotTriggerX, 12);
  EXPECT_EQ(game().dsbotTriggerY, 0);
}

TEST_F(ParserTest, BootedLineStopsTheBotAndIsNotShown) {
  // Only the end of the connection is an event; the line itself raises none.
  EXPECT_EQ(Parse("(You have been booted. Bye."), Events{event::kDisconnected});
  // The same flag keeps later lines off the console.
  EXPECT_TRUE(game().stopped);
  EXPECT_FALSE(t.server.connected());
  EXPECT_TRUE(console().empty());
}

// Openings cut short, such as "]v" and "]-", and digits next to "6" and "7" must fall through with
// the record untouched. Without a "(" at the start, such lines do not reach the console either.
TEST_F(ParserTest, LinesOfNoFormAreOnlyPassedOn) {
  const GameState before = game();
  const std::vector<std::string> lines{"", "x", "5abc", "]", "]z", "]-", "]v", "{", "8"};
  for (const auto& line : lines) {
    EXPECT_EQ(Parse(line), Events{}) << line;
  }
  EXPECT_EQ(game(), before);
  EXPECT_EQ(sent(), "");
  EXPECT_TRUE(console().empty());
}

}  // namespace
}  // namespace wyrel::test
