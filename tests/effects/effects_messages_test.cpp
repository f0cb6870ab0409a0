/*
 * Runs the message effects by number and compares the exact text that reaches the game server, the
 * console or the connected client. The fixture puts the bot on a map from its own list, because
 * speech, emotes, whispers and emits are dropped elsewhere. Sent() hands over only what was sent
 * since its previous call, so the loops can check it after each effect without clearing anything.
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

// In effect 11 the text comes first and the name second, while the command has the name first,
// with the space in "Ann Lee" turned into "|".
TEST_F(MessageEffects, EachSendsItsCommand) {
  struct Case {
    int number;
    const char* rest;
    const char* expected;
  } cases[] = {
      {8, "say {Hello there}", "\"Hello there\n"},
      {8, "say {a {b} c}", "\"a {b} c\n"},
      {9, "shout {Hey!}", "-Hey!\n"},
      {10, "emote {waves.}", ":waves.\n"},
      {11, "whisper {good day} to {Ann Lee}", "wh Ann|Lee good day\n"},
      {13, "emit {A bell rings.}", "\"emit A bell rings.\n"},
      {14, "emitloud {THUNDER}", "\"emitloud THUNDER\n"},
      {15, "set description {A bot.}", "desc A bot. [Tesrin Wyrel]\n"},
  };
  for (const auto& c : cases) {
    Run(c.number, c.rest);
    EXPECT_EQ(Sent(), c.expected) << c.number << " " << c.rest;
  }
}

TEST_F(MessageEffects, WithoutTheirBracesOrPhraseTheySendNothing) {
  const std::pair<int, const char*> cases[] = {
      {8, "say hello"},       {9, "shout"},        {10, "emote }{"}, {11, "whisper {a} {b}"},
      {11, "whisper {a} to"}, {12, "whisper"},     {13, "emit {"},   {14, "emitloud }"},
      {15, "desc"},           {2, "show nothing"},
  };
  for (const auto& [number, rest] : cases) Run(number, rest);
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(t.shell.console.empty());
}

// The search for "{" starts at the seventh character. In "(5:8){hi}" the brace is the sixth, so it
// is missed; after a two-digit number, as in "(5:10){hi}", it would be the seventh.
TEST_F(MessageEffects, ABraceAtTheSixthCharacterIsNotFound) {
  Run(8, "");
  std::string line = "(5:8){hi}";
  ExecuteEffect(t.bot, line, 8);
  line = "(5:2){hi}";
  ExecuteEffect(t.bot, line, 2);
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(t.shell.console.empty());
}

TEST_F(MessageEffects, SpeechAndWhispersStayOffOtherMaps) {
  t.bot.game.mapName = "Meovanni";
  for (int n : {8, 9, 10, 12, 13, 14}) Run(n, "x {text}");
  // Effect 11 gets a line of its own because without " to " it would send nothing on any map, and
  // the gate would go untested.
  Run(11, "{a} to {b}");
  EXPECT_EQ(Sent(), "");
  Run(15, "{desc}");
  Run(2, "{shown}");
  EXPECT_EQ(Sent(), "desc desc [Tesrin Wyrel]\n");
  EXPECT_EQ(t.shell.console, std::vector<std::string>{"shown"});
}

TEST_F(MessageEffects, WhisperToThePlayerOfTheEvent) {
  t.bot.game.speakerName = "Ann|Lee";
  t.bot.script.currentEvent = 4;
  Run(12, "whisper {hello [player]}");
  EXPECT_EQ(Sent(), "wh Ann|Lee hello Ann|Lee\n");
}

// The parameter is substituted once with the line and then by each layer on its way out. With
// the chain [d] -> [c] -> [b] -> [a] -> x, every pass moves one step along it.
TEST_F(MessageEffects, AParameterIsSubstitutedWithTheLineAndAgainOnItsWayOut) {
  t.bot.variables.set("[a]", "x");
  t.bot.variables.set("[b]", "[a]");
  t.bot.variables.set("[c]", "[b]");
  t.bot.variables.set("[d]", "[c]");
  t.bot.profile.logo = false;
  // Counting steps down the chain gives the passes: [b] is two, as on the console, [a] is three,
  // as for say, and x is four, as for emit.
  struct Case {
    int number;
    const char* rest;
    const char* expected;
  } cases[] = {
      {8, "say {[d]}", "\"[a]\n"},
      {9, "shout {[d]}", "-[a]\n"},
      {10, "emote {[d]}", ":[a]\n"},
      {11, "whisper {[d]} to {[d]}", "wh [a] [a]\n"},
      {12, "whisper {[d]}", "wh [player] [a]\n"},
      {13, "emit {[d]}", "\"emit x\n"},
      {14, "emitloud {[d]}", "\"emitloud x\n"},
      {15, "set description {[d]}", "desc [a] [Tesrin Wyrel]\n"},
  };
  for (const auto& c : cases) {
    Run(c.number, c.rest);
    EXPECT_EQ(Sent(), c.expected) << c.number << " " << c.rest;
  }
  Run(2, "show {[d]}");
  EXPECT_EQ(t.shell.console, std::vector<std::string>{"[b]"});
}

TEST_F(MessageEffects, ShowMessageReachesTheConsoleAndTheClient) {
  t.connectClient();
  t.bot.script.currentEvent = 5;
  // Different letters for gender, species and markings make their order after the colors visible
  // in the client's first line.
  t.bot.game.wyrelColors = "cccccccccc";
  t.bot.game.wyrelGender = "g";
  t.bot.game.wyrelSpecies = "s";
  t.bot.game.wyrelMarkings = "m";
  Run(2, "show {on [map]}");
  EXPECT_EQ(t.shell.console, std::vector<std::string>{"on Vinca"});
  EXPECT_EQ(t.client.sentText(), "]-#Accccccccccgsm\n(Tesrin Wyrel: on Vinca\n");
  EXPECT_EQ(Sent(), "");
}

}  // namespace
}  // namespace wyrel
