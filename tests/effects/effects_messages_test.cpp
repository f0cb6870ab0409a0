/*
 * Checks the message effects by running numbered effect lines against a test bot and comparing the
 * exact text that reaches the server, the console or the game client. The fixture opens the map
 * gate, and a test that needs it shut changes mapName first. Run executes one effect, and Sent
 * returns only what the server got since the previous Sent, so tables can share one bot.
 * Variables, profile flags and game state are set before Run, because substitution reads them
 * while the effect executes.
 */
#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace wyrel {
namespace {

class MessageEffects : public test::EffectTest {
 protected:
  MessageEffects() {
    t.bot.profile.maps = "Vinca";
    t.bot.game.mapName = "Vinca";
  }
};

TEST_F(MessageEffects, EachSendsItsCommand) {
  struct Case {
    int number;
    const char* rest;
    const char* expected;
  } cases[] = {
      {9, "say {Hello there}", "\"Hello there\n"},
      {9, "say {a {b} c}", "\"a {b} c\n"},
      {10, "shout {Hey!}", "-Hey!\n"},
      {11, "emote {waves.}", ":waves.\n"},
      {12, "whisper {good day} to {Ann Lee}", "wh Ann|Lee good day\n"},
      {14, "emit {A bell rings.}", "\"emit A bell rings.\n"},
      {15, "emitloud {THUNDER}", "\"emitloud THUNDER\n"},
      {16, "set description {A bot.}", "desc A bot. [Tesrin Wyrel]\n"},
  };
  for (const auto& c : cases) {
    Run(c.number, c.rest);
    EXPECT_EQ(Sent(), c.expected) << c.number << " " << c.rest;
  }
}

TEST_F(MessageEffects, WithoutTheirBracesOrPhraseTheySendNothing) {
  const std::pair<int, const char*> cases[] = {
      {9, "say hello"},       {10, "shout"},       {11, "emote }{"}, {12, "whisper {a} {b}"},
      {12, "whisper {a} to"}, {13, "whisper"},     {14, "emit {"},   {15, "emitloud }"},
      {16, "desc"},           {3, "show nothing"},
  };
  for (const auto& [number, rest] : cases) Run(number, rest);
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(t.shell.console.empty());
}

// The number passed to ExecuteEffect selects the effect, not the digits in the line. In
// "(5:8){hi}" the brace is the sixth character and the search starts at the seventh, so no
// parameter is found. The line is a named string because ExecuteEffect rewrites it.
TEST_F(MessageEffects, ABraceAtTheSixthCharacterIsNotFound) {
  Run(9, "");
  std::string line = "(5:8){hi}";
  ExecuteEffect(t.bot, line, 9);
  line = "(5:2){hi}";
  ExecuteEffect(t.bot, line, 3);
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(t.shell.console.empty());
}

TEST_F(MessageEffects, SpeechAndWhispersStayOffOtherMaps) {
  t.bot.game.mapName = "Meovanni";
  for (int n : {9, 10, 11, 13, 14, 15}) Run(n, "x {text}");
  Run(12, "{a} to {b}");
  EXPECT_EQ(Sent(), "");
  Run(16, "{desc}");
  Run(3, "{shown}");
  EXPECT_EQ(Sent(), "desc desc [Tesrin Wyrel]\n");
  EXPECT_EQ(t.shell.console, std::vector<std::string>{"shown"});
}

TEST_F(MessageEffects, WhisperToThePlayerOfTheEvent) {
  t.bot.game.speakerName = "Ann|Lee";
  t.bot.script.currentEvent = 4;
  Run(13, "whisper {hello [player]}");
  EXPECT_EQ(Sent(), "wh Ann|Lee hello Ann|Lee\n");
}

// The parameter is substituted once with the line and then by each layer on its way out. With
// the chain [d] -> [c] -> [b] -> [a] -> x, every pass moves one step along it.
TEST_F(MessageEffects, AParameterIsSubstitutedWithTheLineAndAgainOnItsWayOut) {
  // Rows are processed in this order, so when [d] turns into [c] the [c] row has already had its
  // turn. Setting them in reverse would collapse the whole chain in one pass.
  t.bot.variables.set("[a]", "x");
  t.bot.variables.set("[b]", "[a]");
  t.bot.variables.set("[c]", "[b]");
  t.bot.variables.set("[d]", "[c]");
  t.bot.profile.logo = false;
  struct Case {
    int number;
    const char* rest;
    const char* expected;
  } cases[] = {
      {9, "say {[d]}", "\"[a]\n"},
      {10, "shout {[d]}", "-[a]\n"},
      {11, "emote {[d]}", ":[a]\n"},
      {12, "whisper {[d]} to {[d]}", "wh [a] [a]\n"},
      {13, "whisper {[d]}", "wh [player] [a]\n"},
      {14, "emit {[d]}", "\"emit x\n"},
      {15, "emitloud {[d]}", "\"emitloud x\n"},
      {16, "set description {[d]}", "desc [a] [Tesrin Wyrel]\n"},
  };
  // For say, the line pass gives [c] and two passes on the way out give [a]. The emit commands go
  // through one layer more and reach x.
  for (const auto& c : cases) {
    Run(c.number, c.rest);
    EXPECT_EQ(Sent(), c.expected) << c.number << " " << c.rest;
  }
  Run(3, "show {[d]}");
  EXPECT_EQ(t.shell.console, std::vector<std::string>{"[b]"});
}

TEST_F(MessageEffects, ShowMessageReachesTheConsoleAndTheClient) {
  // With a client attached, the same message also goes out as a header of colours, gender, species
  // and markings, followed by a chat line.
  t.connectClient();
  t.bot.script.currentEvent = 5;
  t.bot.game.wyrelColors = "cccccccccc";
  t.bot.game.wyrelGender = "g";
  t.bot.game.wyrelSpecies = "s";
  t.bot.game.wyrelMarkings = "m";
  Run(3, "show {on [map]}");
  EXPECT_EQ(t.shell.console, std::vector<std::string>{"on Vinca"});
  EXPECT_EQ(t.client.sentText(), "]-#Accccccccccgsm\n(Tesrin Wyrel: on Vinca\n");
  EXPECT_EQ(Sent(), "");
}

}  // namespace
}  // namespace wyrel
