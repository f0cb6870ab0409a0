/*
 * Pins down the exact text each command effect sends to the server, line feed included. Tables
 * pair an effect number and a line with the expected output, and Check runs every row both on a
 * listed map and off it. Separate tests cover how often variables are substituted in a parameter,
 * lines that lack one, and numbers out of range.
 */
#include <gtest/gtest.h>

#include <set>

#include "effect_fixture.h"

namespace wyrel {
namespace {

// Sets a speaker and the event in which that speaker counts as the player, because many commands
// take their name from there and not from the line.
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
    // Only these effects depend on the map list. An effect that gains or loses its map check has
    // to be added or removed here, or the second half of Check fails.
    static const std::set<int> kGated = {54, 55, 62, 63, 64, 65, 66, 67};
    t.bot.game.mapName = "Vinca";
    Run(number, rest);
    // Sent also empties the record, so the second run is compared on its own.
    EXPECT_EQ(Sent(), expected) << number << " " << rest;
    t.bot.game.mapName = "Meovanni";
    Run(number, rest);
    EXPECT_EQ(Sent(), kGated.count(number) ? "" : expected) << number << " " << rest << " off";
  }
};

// Each command runs once without braces and once with them, which shows that these effects ignore
// any parameter.
TEST_F(CommandEffects, CommandsWithoutParameters) {
  struct Case {
    int number;
    const char* expected;
  } cases[] = {
      {4, "sit\n"},
      {5, "stand\n"},
      {6, "lie\n"},
      {7, "get\n"},
      {8, "use\n"},
      {17, "gomap *\n"},
      {18, "gomap #\n"},
      {19, "gomap %\n"},
      {20, "gomap (\n"},
      {21, "goback\n"},
      {22, "who\n"},
      {26, "shield\n"},
      {27, "\"uploads-owner\n"},
      {28, "\"uploads-shared\n"},
      {29, "\"uploads-all\n"},
      {30, "\"pads-owner\n"},
      {31, "\"pads-shared\n"},
      {32, "\"pads-all\n"},
      {34, "\"share Ann|Lee\n"},
      {36, "\"eject Ann|Lee\n"},
      {39, "unload\n"},
      {40, "unload all\n"},
      {46, "join Ann|Lee\n"},
      {48, "summon Ann|Lee\n"},
      {49, "parental\n"},
      {50, "\"desctags\n"},
      {51, "\"time\n"},
      {52, "\"=news\n"},
      {53, "\"=event\n"},
      {56, "dragon\n"},
      {57, "phoenix\n"},
      {58, "gryffe\n"},
      {59, "eagle\n"},
      {60, "breath\n"},
      {61, "flame\n"},
      {62, "\"make-cookie Ann|Lee\n"},
      {66, "\"give-cookie Ann|Lee\n"},
      {68, "\"eat-cookie\n"},
  };
  for (const auto& c : cases) {
    Check(c.number, "do it", c.expected);
    Check(c.number, "{ignored}", c.expected);
  }
}

TEST_F(CommandEffects, CommandsWithAParameter) {
  struct Case {
    int number;
    const char* rest;
    const char* expected;
  } cases[] = {
      {23, "walk {9s}", "m 9\nsit\n"},
      {24, "look at {Bo}", "\"look Bo\n"},
      {25, "look at {200} , {5}", "l !% %\n"},
      {25, "look at {200}", "l !%\"*\n"},
      {33, "share with {Bo}", "\"share Bo\n"},
      {35, "eject {Bo}", "\"eject Bo\n"},
      {37, "entry text {Hello!}", "\"entrytext Hello!\n"},
      {38, "entry music {12abc}", "\"entrymusic 12\n"},
      {38, "entry music {2.5}", "\"entrymusic 2\n"},
      {41, "unload {Bo}", "unload Bo\n"},
      {42, "unshare {whoever}", "\"unshare Ann|Lee\n"},
      {43, "unshare {Bo}", "\"unshare Bo\n"},
      {44, "online {Bo}", "onln Bo\n"},
      {45, "join {Bo}", "join Bo\n"},
      {47, "summon {Bo}", "summon Bo\n"},
      {54, "roll {2} dice of {6}", "\"ROLL 2d6\n"},
      {55, "roll {2} dice of {6}", "\"roll 2d6\n"},
      {54, "roll {0.4} of {6}", "\"ROLL 0d6\n"},
      {55, "roll {2.5} of {3.5}", "\"roll 2d4\n"},
      {63, "cookie for {Bo}", "\"make-cookie Bo\n"},
      {64, "cookie saying {well done}", "\"make-cookie Ann|Lee well done\n"},
      {65, "cookie saying {well done} to {Bo}", "\"make-cookie Bo well done\n"},
      {67, "give cookie to {Bo}", "\"give-cookie Bo\n"},
  };
  for (const auto& c : cases) Check(c.number, c.rest, c.expected);
}

// The line's own pass and then the composer's layers: with the chain [d] -> [c] -> [b] -> [a]
// -> x every pass moves one step, so the depth shows which composer and channel were used.
TEST_F(CommandEffects, ParametersPassThroughTheirComposersLayers) {
  // One pass turns [d] into [c], two into [b], three into [a] and four into x. So unload gets two
  // passes, join three and look at least four. The walk gets only the line's own pass: its
  // characters are then taken as steps, and the "c" of "[c]" becomes breath.
  t.bot.variables.set("[a]", "x");
  t.bot.variables.set("[b]", "[a]");
  t.bot.variables.set("[c]", "[b]");
  t.bot.variables.set("[d]", "[c]");
  struct Case {
    int number;
    const char* rest;
    const char* expected;
  } cases[] = {
      {23, "walk {[d]}", "[\nbreath\n]\n"},
      {24, "look at {[d]}", "\"look x\n"},
      {33, "share with {[d]}", "\"share x\n"},
      {35, "eject {[d]}", "\"eject x\n"},
      {37, "entry text {[d]}", "\"entrytext x\n"},
      {41, "unload {[d]}", "unload [b]\n"},
      {43, "unshare {[d]}", "\"unshare [a]\n"},
      {44, "online {[d]}", "onln [a]\n"},
      {45, "join {[d]}", "join [a]\n"},
      {47, "summon {[d]}", "summon [a]\n"},
      {63, "cookie for {[d]}", "\"make-cookie x\n"},
      {64, "cookie saying {[d]}", "\"make-cookie Ann|Lee x\n"},
      {65, "cookie saying {[d]} to {[d]}", "\"make-cookie x x\n"},
      {67, "give cookie to {[d]}", "\"give-cookie x\n"},
  };
  for (const auto& c : cases) Check(c.number, c.rest, c.expected);
}

// The steps are collected first and sent together, so the server socket sees one send instead of
// three.
TEST_F(CommandEffects, AMoveStringGoesOutInOneSend) {
  Run(23, "walk {79s}");
  EXPECT_EQ(t.server.sent, std::vector<std::string>{"m 7\nm 9\nsit\n"});
}

// A line without a usable parameter must not send a half-finished command. Dice with a zero count
// or zero sides are refused too, and text that is no number counts as zero. The test is made
// before rounding: {0.4} in the table above still rolls 0d6.
TEST_F(CommandEffects, MissingBracesOrNoDiceSendNothing) {
  const std::pair<int, const char*> cases[] = {
      {23, "walk"},        {24, "look"},       {25, "look"},       {33, "share"},   {35, "eject"},
      {37, "text"},        {38, "music"},      {41, "unload"},     {42, "unshare"}, {43, "unshare"},
      {44, "onln"},        {45, "join"},       {47, "summon"},     {54, "roll"},    {55, "roll {2"},
      {54, "{0} of {6}"},  {55, "{2} of {0}"}, {55, "{x} of {6}"}, {63, "cookie"},  {64, "cookie"},
      {65, "{a} and {b}"}, {67, "give"},       {23, "walk {}"},
  };
  for (const auto& [number, rest] : cases) {
    Run(number, rest);
    EXPECT_EQ(Sent(), "") << number << " " << rest;
  }
}

// Values are held at the 16-bit limits instead of wrapping round. In the look command a number too
// large for two digits becomes "~~", the highest pair, and a negative one becomes two spaces, the
// lowest.
TEST_F(CommandEffects, NumbersBeyondSixteenBitsSaturate) {
  Run(38, "{70000}");
  EXPECT_EQ(Sent(), "\"entrymusic 32767\n");
  Run(54, "{1e9} of {-1e9}");
  EXPECT_EQ(Sent(), "\"ROLL 32767d-32768\n");
  Run(25, "{99999} {-5}");
  EXPECT_EQ(Sent(), "l ~~  \n");
}

}  // namespace
}  // namespace wyrel
