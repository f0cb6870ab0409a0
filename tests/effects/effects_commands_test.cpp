/*
 * Checks the exact text that each command effect sends to the server, including which effects fall
 * silent away from the listed maps. Tables pair an effect number and the rest of its line with the
 * expected output, and the helper runs each row on a listed map and then on another. Further tests
 * cover how often variables inside a parameter are replaced, what happens when parameters are
 * missing, and how numbers out of range are limited. Sent text is cleared after each check, so
 * rows do not affect each other.
 */
#include <gtest/gtest.h>

#include <set>

#include "effect_fixture.h"

namespace wyrel {
namespace {

// The speaker's name contains "|", which shows that it is sent in that form and not with a space.
class CommandEffects : public test::EffectTest {
 protected:
  CommandEffects() {
    t.bot.profile.maps = "Vinca";
    t.bot.game.mapName = "Vinca";
    t.bot.game.speakerName = "Ann|Lee";
    t.bot.script.currentEvent = 4;  // [player] is the speaker
  }
  // Runs the effect on a listed map and on another one, where only the gated ones keep quiet.
  void Check(int number, const std::string& rest, const std::string& expected) {
    static const std::set<int> kGated = {53, 54, 61, 62, 63, 64, 65, 66};
    // Set again on each call, because the second half of the call before left the bot on the other
    // map.
    t.bot.game.mapName = "Vinca";
    Run(number, rest);
    EXPECT_EQ(Sent(), expected) << number << " " << rest;
    t.bot.game.mapName = "Meovanni";
    Run(number, rest);
    EXPECT_EQ(Sent(), kGated.count(number) ? "" : expected) << number << " " << rest << " off";
  }
};

TEST_F(CommandEffects, CommandsWithoutParameters) {
  struct Case {
    int number;
    const char* expected;
  } cases[] = {
      {3, "sit\n"},
      {4, "stand\n"},
      {5, "lie\n"},
      {6, "get\n"},
      {7, "use\n"},
      {16, "gomap *\n"},
      {17, "gomap #\n"},
      {18, "gomap %\n"},
      {19, "gomap (\n"},
      {20, "goback\n"},
      {21, "who\n"},
      {25, "shield\n"},
      {26, "\"uploads-owner\n"},
      {27, "\"uploads-shared\n"},
      {28, "\"uploads-all\n"},
      {29, "\"pads-owner\n"},
      {30, "\"pads-shared\n"},
      {31, "\"pads-all\n"},
      {33, "\"share Ann|Lee\n"},
      {35, "\"eject Ann|Lee\n"},
      {38, "unload\n"},
      {39, "unload all\n"},
      {45, "join Ann|Lee\n"},
      {47, "summon Ann|Lee\n"},
      {48, "parental\n"},
      {49, "\"desctags\n"},
      {50, "\"time\n"},
      {51, "\"=news\n"},
      {52, "\"=event\n"},
      {55, "dragon\n"},
      {56, "phoenix\n"},
      {57, "gryffe\n"},
      {58, "eagle\n"},
      {59, "breath\n"},
      {60, "flame\n"},
      {61, "\"make-cookie Ann|Lee\n"},
      {65, "\"give-cookie Ann|Lee\n"},
      {67, "\"eat-cookie\n"},
  };
  // The second run has braces in the line, which must make no difference: these effects take
  // nothing from their text.
  for (const auto& c : cases) {
    Check(c.number, "do it", c.expected);
    Check(c.number, "{ignored}", c.expected);
  }
}

// Effect 24 sends each coordinate as two characters, base 95 counted from the space, with the
// first coordinate halved: 200 becomes 100 = 1 * 95 + 5, "!%". With one parameter it serves for
// both, and the second is 200 = 2 * 95 + 10, "\"*". Numbers are read up to the first other
// character and round halves to even, so 2.5 gives 2 and 3.5 gives 4. Effect 41 ignores the name
// in its braces and uses the speaker.
TEST_F(CommandEffects, CommandsWithAParameter) {
  struct Case {
    int number;
    const char* rest;
    const char* expected;
  } cases[] = {
      {22, "walk {9s}", "m 9\nsit\n"},
      {23, "look at {Bo}", "\"look Bo\n"},
      {24, "look at {200} , {5}", "l !% %\n"},
      {24, "look at {200}", "l !%\"*\n"},
      {32, "share with {Bo}", "\"share Bo\n"},
      {34, "eject {Bo}", "\"eject Bo\n"},
      {36, "entry text {Hello!}", "\"entrytext Hello!\n"},
      {37, "entry music {12abc}", "\"entrymusic 12\n"},
      {37, "entry music {2.5}", "\"entrymusic 2\n"},
      {40, "unload {Bo}", "unload Bo\n"},
      {41, "unshare {whoever}", "\"unshare Ann|Lee\n"},
      {42, "unshare {Bo}", "\"unshare Bo\n"},
      {43, "online {Bo}", "onln Bo\n"},
      {44, "join {Bo}", "join Bo\n"},
      {46, "summon {Bo}", "summon Bo\n"},
      {53, "roll {2} dice of {6}", "\"ROLL 2d6\n"},
      {54, "roll {2} dice of {6}", "\"roll 2d6\n"},
      {53, "roll {0.4} of {6}", "\"ROLL 0d6\n"},
      {54, "roll {2.5} of {3.5}", "\"roll 2d4\n"},
      {62, "cookie for {Bo}", "\"make-cookie Bo\n"},
      {63, "cookie saying {well done}", "\"make-cookie Ann|Lee well done\n"},
      {64, "cookie saying {well done} to {Bo}", "\"make-cookie Bo well done\n"},
      {66, "give cookie to {Bo}", "\"give-cookie Bo\n"},
  };
  for (const auto& c : cases) Check(c.number, c.rest, c.expected);
}

// The line's own pass and then the composer's layers: with the chain [d] -> [c] -> [b] -> [a]
// -> x every pass moves one step, so the depth shows which composer and channel were used.
TEST_F(CommandEffects, ParametersPassThroughTheirComposersLayers) {
  // The line's own pass turns [d] into [c]. One more gives [b], as for effect 40, two more give
  // [a], as for 42 to 46, and at least three more are needed for x. In row 22 the brackets are
  // still there when the parameter is read as moves, character by character.
  t.bot.variables.set("[a]", "x");
  t.bot.variables.set("[b]", "[a]");
  t.bot.variables.set("[c]", "[b]");
  t.bot.variables.set("[d]", "[c]");
  struct Case {
    int number;
    const char* rest;
    const char* expected;
  } cases[] = {
      {22, "walk {[d]}", "[\nbreath\n]\n"},
      {23, "look at {[d]}", "\"look x\n"},
      {32, "share with {[d]}", "\"share x\n"},
      {34, "eject {[d]}", "\"eject x\n"},
      {36, "entry text {[d]}", "\"entrytext x\n"},
      {40, "unload {[d]}", "unload [b]\n"},
      {42, "unshare {[d]}", "\"unshare [a]\n"},
      {43, "online {[d]}", "onln [a]\n"},
      {44, "join {[d]}", "join [a]\n"},
      {46, "summon {[d]}", "summon [a]\n"},
      {62, "cookie for {[d]}", "\"make-cookie x\n"},
      {63, "cookie saying {[d]}", "\"make-cookie Ann|Lee x\n"},
      {64, "cookie saying {[d]} to {[d]}", "\"make-cookie x x\n"},
      {66, "give cookie to {[d]}", "\"give-cookie x\n"},
  };
  for (const auto& c : cases) Check(c.number, c.rest, c.expected);
}

// The three commands must arrive as one entry in the sent list; separate sends would give the same
// joined text, which is why the list is compared here.
TEST_F(CommandEffects, AMoveStringGoesOutInOneSend) {
  Run(22, "walk {79s}");
  EXPECT_EQ(t.server.sent, std::vector<std::string>{"m 7\nm 9\nsit\n"});
}

// The bot is on a listed map, so the silence comes from the parameters and not from the gate. Zero
// or unreadable dice send nothing, whereas 0.4 in the table above is sent as 0: the test for zero
// sees the number before rounding. Row 64 has both parameters but joins them with "and" instead of
// "to".
TEST_F(CommandEffects, MissingBracesOrNoDiceSendNothing) {
  const std::pair<int, const char*> cases[] = {
      {22, "walk"},        {23, "look"},       {24, "look"},       {32, "share"},   {34, "eject"},
      {36, "text"},        {37, "music"},      {40, "unload"},     {41, "unshare"}, {42, "unshare"},
      {43, "onln"},        {44, "join"},       {46, "summon"},     {53, "roll"},    {54, "roll {2"},
      {53, "{0} of {6}"},  {54, "{2} of {0}"}, {54, "{x} of {6}"}, {62, "cookie"},  {63, "cookie"},
      {64, "{a} and {b}"}, {66, "give"},       {22, "walk {}"},
  };
  for (const auto& [number, rest] : cases) {
    Run(number, rest);
    EXPECT_EQ(Sent(), "") << number << " " << rest;
  }
}

// Values stop at the ends of the 16-bit range, 32767 and -32768, instead of wrapping around. For
// effect 24 the two characters have limits of their own: "~~" is the largest pair, 94 * 95 + 94 =
// 9024, and a negative coordinate becomes two spaces, which is 0.
TEST_F(CommandEffects, NumbersBeyondSixteenBitsSaturate) {
  Run(37, "{70000}");
  EXPECT_EQ(Sent(), "\"entrymusic 32767\n");
  Run(53, "{1e9} of {-1e9}");
  EXPECT_EQ(Sent(), "\"ROLL 32767d-32768\n");
  Run(24, "{99999} {-5}");
  EXPECT_EQ(Sent(), "l ~~  \n");
}

}  // namespace
}  // namespace wyrel
