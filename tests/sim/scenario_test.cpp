/*
 * Checks how scenario text becomes steps, with no connection or clock involved. ParseScenario
 * yields either a Scenario, with its declarations and a flat list of steps, or nothing and an
 * error that holds the line and a message. ReadTyped turns what a user types at the prompt into
 * the same wording, and ParseStep reads one such line against a world that it may add players to.
 * Durations and text patterns, which the steps are built from, are tested on their own.
 */
#include <gtest/gtest.h>

#include "sim/commands.h"
#include "sim/scenario.h"

namespace wyrel::sim {
namespace {

std::optional<Scenario> Parse(const std::vector<std::string>& lines, ScenarioError& error) {
  return ParseScenario(lines, error);
}

TEST(Scenario, ReadsPlayersActionsWaitsAndExpectations) {
  ScenarioError error;
  const auto s = Parse(
      {"# a comment", "player Alice colors #SCCCCCCCC desc \"A fox \\\"Al\\\".\"",
       "player Sample|Owner", "map furn.map", "timeout 2m", "", "Alice arrives",
       "  Alice says \"hello there\"", "sample|owner whispers say hi, all", "wait 1.5s",
       "expect the bot whispers Alice \"Sorry*\" within 3s", "expect the bot sends \"sit\"",
       "expect nothing for 500ms", "Alice rolls 2d6 getting 3 4", "Alice gives the bot a cookie",
       "time 3:04 pm", "send raw (half a line\\x41", "dream appears at 10 5 Zed's dream"},
      error);
  ASSERT_TRUE(s) << error.line << ": " << error.message;
  ASSERT_EQ(s->players.size(), 2u);
  // A 10-character colour code is filled up with !!! to 13.
  EXPECT_EQ(s->players[0].colors, "#SCCCCCCCC!!!");
  EXPECT_EQ(s->players[0].desc, "A fox \"Al\".");
  EXPECT_EQ(s->map, "furn.map");
  EXPECT_EQ(s->timeout, 120000);
  ASSERT_EQ(s->steps.size(), 12u);
  // Lines count from 1 and include the comment, the blank line and the declarations, though none
  // of these becomes a step.
  EXPECT_EQ(s->steps[0].line, 7);
  EXPECT_EQ(s->steps[1].action.text, "hello there");
  EXPECT_EQ(s->steps[2].action.player, "Sample|Owner");  // as declared
  EXPECT_EQ(s->steps[2].action.text, "say hi, all");
  EXPECT_EQ(s->steps[3].wait, 1500);
  const auto& e = s->steps[4].expect;
  EXPECT_EQ(e.act, BotAct::Whispers);
  EXPECT_EQ(e.to, "Alice");
  EXPECT_EQ(e.pattern, "Sorry*");
  EXPECT_EQ(e.within, 3000);
  // Default when the line has no within.
  EXPECT_EQ(s->steps[5].expect.within, 5000);
  EXPECT_TRUE(s->steps[6].expect.nothing);
  EXPECT_EQ(s->steps[7].action.values, (std::vector<int>{3, 4}));
  EXPECT_EQ(s->steps[8].action.text, "");  // the bot
  // The time step shares fields with the dice: 3:04 is kept as count 3 and sides 4.
  EXPECT_EQ(s->steps[9].action.count, 3);
  EXPECT_EQ(s->steps[9].action.sides, 4);
  EXPECT_EQ(s->steps[10].action.kind, Action::Kind::SendRaw);
  EXPECT_EQ(s->steps[10].action.text, "(half a lineA");
  EXPECT_EQ(s->steps[11].action.text, "Zed's dream");
}

// Repeats are unrolled while parsing: one say plus three waits is 4 steps, twice is 8, and the
// leave makes 9. Steps keep their source line, so the last still says 8.
TEST(Scenario, RepeatsNestedBlocks) {
  ScenarioError error;
  const auto s = Parse(
      {"player A", "repeat 2", "A says x", "repeat 3 times", "wait 1s", "end", "end", "A leaves"},
      error);
  ASSERT_TRUE(s) << error.message;
  EXPECT_EQ(s->steps.size(), 2u * (1 + 3) + 1);
  EXPECT_EQ(s->steps.back().line, 8);
}

TEST(Scenario, BadLinesNameTheirLineAndWhatIsWrong) {
  struct Bad {
    std::vector<std::string> lines;
    int line;
    // A part of the message, so the rest of the wording may change freely.
    std::string says;
  };
  const std::vector<Bad> cases = {
      {{"player Alice", "Alcie says hi"}, 2, "unknown command or player \"Alcie\""},
      {{"player Alice", "Alice dances"}, 2, "Alice cannot \"dances\""},
      {{"player Alice", "Alice says"}, 2, "says needs a text"},
      {{"player Alice", "player alice"}, 2, "declared twice"},
      {{"wait 2 s"}, 1, "\"2\" is not a duration"},
      {{"wait 2h"}, 1, "not a duration"},
      {{"expect the bot says hello"}, 1, "double quotes is missing"},
      {{"expect the bot says \"hello"}, 1, "not closed"},
      {{"expect the bot says \"hi\" in 3s"}, 1, "within DURATION"},
      {{"expect the bot dances \"x\""}, 1, "not \"dances\""},
      {{"expect nothing 3s"}, 1, "expect nothing for DURATION"},
      {{"player A", "repeat 0", "end"}, 2, "repeat N"},
      {{"player A", "repeat 2", "A leaves"}, 2, "repeat without end"},
      {{"end"}, 1, "end without repeat"},
      {{"repeat 10000", "repeat 10000", "wait 1s", "end", "end"}, 5, "more than"},
      {{"time 13:00 pm"}, 1, "time 3:04 pm"},
      {{"player A", "A rolls 2d6 getting 3"}, 2, "one value per die"},
      {{"player A", "A rolls 2d6 getting 3 7"}, 2, "between 1 and the number of sides"},
      {{"player A", "A moves to 10"}, 2, "a position is two numbers"},
      {{"send bad \\q"}, 1, "unknown escape"},
      {{"player A colors #S"}, 1, "colour code of 10"},
      {{"timeout 0s"}, 1, "not a value"},
      {{"disconnect now"}, 1, "unexpected \"now\""},
      {{"the client dances"}, 1, "the client sends LINE, or the client says TEXT"},
      {{"the client sends"}, 1, "needs a text"},
      {{"the client sends a\\nb"}, 1, "one line"},
      {{"expect the client gets \"x\""}, 1, "expect the client receives"},
      {{"expect the client receives x"}, 1, "double quotes is missing"},
  };
  for (const auto& c : cases) {
    ScenarioError error;
    EXPECT_FALSE(Parse(c.lines, error)) << c.lines.back();
    EXPECT_EQ(error.line, c.line) << c.lines.back();
    EXPECT_NE(error.message.find(c.says), std::string::npos)
        << c.lines.back() << " -> " << error.message;
  }
}

TEST(Scenario, DurationsAndPatterns) {
  EXPECT_EQ(ParseDuration("500ms"), 500);
  EXPECT_EQ(ParseDuration("2s"), 2000);
  EXPECT_EQ(ParseDuration("0.25s"), 250);
  EXPECT_EQ(ParseDuration("1m"), 60000);
  EXPECT_EQ(ParseDuration("60m"), 3600000);
  EXPECT_EQ(ParseDuration("1h"), 3600000);
  // One hour is the upper bound, however it is written: 60m passes, 61m and 2h do not. A number
  // without a unit is refused as well.
  for (const char* bad : {"", "s", "2", "2x", "-1s", "1.2.3s", "61m", "2h", "99999999999s"}) {
    EXPECT_FALSE(ParseDuration(bad)) << bad;
  }
  // A pattern has to cover the whole text, so "Hello" does not fit "Hello, Alice", and * also
  // stands for nothing at all.
  EXPECT_TRUE(TextMatches("Hello, Alice!", "Hello, *!"));
  EXPECT_TRUE(TextMatches("abc", "*"));
  EXPECT_TRUE(TextMatches("", "*"));
  EXPECT_TRUE(TextMatches("a*b", "a*b"));
  EXPECT_TRUE(TextMatches("My guests: Bob, Alice", "*Alice*"));
  EXPECT_FALSE(TextMatches("Hello", "hello"));
  EXPECT_FALSE(TextMatches("Hello, Alice", "Hello"));
  EXPECT_FALSE(TextMatches("[x] #1", "[?] #?"));  // only * is special
}

// A typed command without a name is given to Me, one with a name to that player, and a line that
// is already a step passes unchanged.
TEST(Prompt, TypedCommandsAreStepsOfTheUsersPlayer) {
  struct Case {
    const char* typed;
    Typed kind;
    const char* step;
  };
  const Case cases[] = {
      {"say hi there", Typed::Step, "Me says hi there"},
      {"  whisper sit  ", Typed::Step, "Me whispers sit"},
      {"roll 2d6", Typed::Step, "Me rolls 2d6"},
      {"arrive", Typed::Step, "Me arrives"},
      {"arrive Carol", Typed::Step, "Carol arrives"},
      {"leave Carol", Typed::Step, "Carol leaves"},
      {"cookie", Typed::Step, "Me gives the bot a cookie"},
      {"summon", Typed::Step, "Me summons the bot"},
      {"online Quinn", Typed::Step, "Quinn is online"},
      {"time 3:00 pm", Typed::Step, "time 3:00 pm"},
      {"Carol says hi", Typed::Step, "Carol says hi"},
      {"help", Typed::Help, ""},
      {"quit", Typed::Quit, ""},
      {"", Typed::Nothing, ""},
  };
  for (const auto& c : cases) {
    std::string step;
    EXPECT_EQ(ReadTyped(c.typed, "Me", step), c.kind) << c.typed;
    if (c.kind == Typed::Step) {
      EXPECT_EQ(step, c.step) << c.typed;
    }
  }
  Scenario world;
  Step step;
  std::string error;
  // Unlike in a whole scenario, an unknown name is taken in as a new player: the world starts
  // empty and then finds Carol, in lower case too.
  ASSERT_TRUE(ParseStep("Carol says hi", world, step, error)) << error;
  ASSERT_TRUE(world.find("carol"));
  // Declarations are not steps, and a known player does not excuse an unknown verb.
  EXPECT_FALSE(ParseStep("player Dan", world, step, error));
  EXPECT_FALSE(ParseStep("Carol dances", world, step, error));
}

}  // namespace
}  // namespace wyrel::sim
