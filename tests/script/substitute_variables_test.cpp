// Variable substitution: every family, the order of the families, and the layering of text
// that one replacement brings in for a later one.
#include "script/substitute_variables.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "doubles.h"
#include "reference_substitution.h"

namespace wyrel {
namespace {

// Holds a bot whose game state is filled with values that differ within each family, so a name
// that reads the wrong field shows up in the expected text. GoogleTest builds a new fixture for
// every test, so a test may overwrite any field without touching the next one; inside a test, such
// changes last until they are undone. The bot's badge is not set here, and the tests rely on its
// name giving an empty text.
class SubstituteVariablesTest : public ::testing::Test {
 protected:
  SubstituteVariablesTest() {
    GameState& g = t.bot.game;
    // The bar in this and other names must come out unchanged, since a name is inserted whole as
    // it is stored.
    g.speakerName = "Speaker|One";
    g.portraitColors = "pcolors";
    g.portraitGender = "1";
    g.portraitSpecies = "2";
    g.portraitMarkings = "3";
    g.wyrelName = "Bot|Self";
    g.wyrelDesc = "a bot";
    g.wyrelColors = "wcolors";
    g.wyrelGender = "4";
    g.wyrelSpecies = "5";
    g.wyrelMarkings = "6";
    g.wyrelIntoX = 12;
    // Negative, so that the pair [wyrel.into] and the single [wyrel.into.y] are both seen to keep
    // the sign.
    g.wyrelIntoY = -34;
    g.wyrelFromX = 10;
    g.wyrelFromY = 30;
    g.lookName = "Looked";
    g.lookColors = "lcolors";
    g.lookGender = "7";
    g.lookSpecies = "8";
    g.lookMarkings = "9";
    g.lookBadge = "b";
    g.lookDesc = "desc";
    g.arrivedName = "Arrived";
    g.stayedName = "Stayed";
    g.departedName = "Departed";
    g.actorName = "Actor";
    g.onlineName = "Online";
    g.cookieFirstName = "First";
    g.cookieSecondName = "Second";
    g.moveColors = "mcolors";
    g.moveFromX = 1;
    g.moveFromY = 2;
    g.moveIntoX = 3;
    g.moveIntoY = 4;
    g.moveFrame = 5;
    g.dsbotFromX = 11;
    g.dsbotFromY = 12;
    g.dsbotIntoX = 13;
    g.dsbotIntoY = 14;
    g.dsbotTrigger = 15;
    g.dsbotTriggerX = 16;
    g.dsbotTriggerY = 17;
    g.dsFromX = 21;
    g.dsFromY = 22;
    g.dsIntoX = 23;
    g.dsIntoY = 24;
    g.dsTrigger = 25;
    g.dsTriggerX = 26;
    g.dsTriggerY = 27;
    g.breathX = 31;
    g.breathY = 32;
    g.flameX = 33;
    g.flameY = 34;
    g.dreamName = "Dream";
    g.dreamX = 41;
    g.dreamY = 42;
    // Single digits on purpose: [fst] gives 3:5:9 pm without padding, while the clock's [time]
    // pads its minutes and seconds, as in 3:04:05 PM.
    g.fstHour = 3;
    g.fstMinute = 5;
    g.fstSecond = 9;
    g.fstMedian = "pm";
    g.messageText = "hello big world";
    g.visitors = "A, B";
    g.visitorCount = 2;
    g.mapName = "Map";
    g.previousMapName = "Before";
    g.diceAmount = 2;
    g.diceSides = 6;
    g.diceTotal = 7;
    // Two values for an amount of two, adding up to the total of 7, so [die1] and [die2] are
    // replaced and [die3] is not.
    g.diceValues = {3, 4};
    t.bot.profile.owners = "Owner|A, Owner|B";
  }
  // The event stays set after the call. It has to be set before the substitution because it
  // decides whose data [player] stands for.
  std::string Sub(std::int16_t event, const std::string& text) {
    t.bot.script.currentEvent = event;
    return SubstituteVariables(t.bot, text);
  }
  test::TestBot t;
};

// The same name reads another field for each group of events: 4 gives the speaker, 8 the bot
// itself, 13 the one looked at. Events 40 and 42 give the first cookie name as the player and the
// second as [cookiename], and 41 swaps them. A name with no meaning for the event stays as
// written, as [player.colors] does at 13, whereas a known but empty value, such as [player.desc]
// at 4, is replaced by nothing.
TEST_F(SubstituteVariablesTest, PlayerVariablesFollowTheEvent) {
  struct Case {
    std::int16_t event;
    const char* text;
    const char* expected;
  } cases[] = {
      {4, "[player]/[player.name]", "Speaker|One/Speaker|One"},
      {4, "[player.colors] [player.gender] [player.species] [player.markings] <[player.desc]>",
       "pcolors 1 2 3 <>"},
      {5, "[player]", "Speaker|One"},
      {6, "[player]", "Speaker|One"},
      {7, "[player]", "Speaker|One"},
      {11, "[player.colors]", "pcolors"},
      {8,
       "[player] [player.colors] [player.gender] [player.species] [player.markings] "
       "[player.desc]",
       "Bot|Self wcolors 4 5 6 a bot"},
      {9, "[player]", "Bot|Self"},
      {10, "[player]", "Bot|Self"},
      {13, "[player] [player.colors]", "Looked [player.colors]"},
      {14, "[player.name]", "Looked"},
      {15, "[player]", "[player]"},
      {21, "[player]", "Arrived"},
      {22, "[player]", "Stayed"},
      {23, "[player]", "Departed"},
      {27, "[player]", "Actor"},
      {31, "[player]", "Actor"},
      {35, "[player]", "Actor"},
      {44, "[player]", "Actor"},
      {45, "[player]", "Actor"},
      {36, "[player]", "Online"},
      {37, "[player]", "Online"},
      {40, "[player] [cookiename]", "First Second"},
      {42, "[player] [cookiename]", "First Second"},
      {41, "[player] [cookiename]", "Second First"},
      {39, "[player] [cookiename]", "[player] [cookiename]"},
      {-1, "[player]", "[player]"},
      {4, "[PLAYER] [Player]", "[PLAYER] [Player]"},  // names are case-sensitive
  };
  // The event goes into the failure message because many rows share the same text.
  for (const auto& c : cases)
    EXPECT_EQ(Sub(c.event, c.text), c.expected) << c.event << " " << c.text;
}

// Every row runs with event 4 on the values of the fixture, and the date and time come from the
// fixed clock. [hour] counts to 24 and gives 15 where [time] shows 3 PM. Names past the end of the
// data, such as [word4] for a message of three words, stay as written, and so does a name without
// its closing bracket.
TEST_F(SubstituteVariablesTest, FixedFamilies) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"[word1]|[word2]|[word3]|[word4]", "hello|big|world|[word4]"},
      {"[startingword1]|[startingword2]|[startingword3]|[startingword4]",
       "hello big world|big world|world|[startingword4]"},
      {"[wyrel.name] [wyrel.desc] <[wyrel.badge]> [wyrel.colors] [wyrel.gender] [wyrel.markings] "
       "[wyrel.species]",
       "Bot|Self a bot <> wcolors 4 6 5"},
      {"[wyrel.owners]", "Owner|A, Owner|B"},
      {"[wyrel.into] [wyrel.from] [wyrel.into.x] [wyrel.into.y] [wyrel.from.x] [wyrel.from.y]",
       "(12,-34) (10,30) 12 -34 10 30"},
      {"[date] [time] [hour] [minute] [second] [median]", "12/18/2026 3:04:05 PM 15 4 5 PM"},
      {"[fst] [fst.time] [fst.hour] [fst.minute] [fst.second] [fst.median]",
       "3:5:9 pm 3:5:9 pm 3 5 9 pm"},
      {"[move.colors] [move.from.x] [move.from.y] [move.frame] [move.into.x] [move.into.y] "
       "[move.into] [move.from]",
       "mcolors 1 2 5 3 4 (3,4) (1,2)"},
      {"[look.name] [look.colors] [look.gender] [look.species] [look.markings] [look.badge] "
       "[look.desc]",
       "Looked lcolors 7 8 9 b desc"},
      {"[dsbot.from.x] [dsbot.from.y] [dsbot.into.x] [dsbot.into.y] [dsbot.trigger] "
       "[dsbot.trigger.x] [dsbot.trigger.y]",
       "11 12 13 14 15 16 17"},
      {"[ds.from.x] [ds.from.y] [ds.into.x] [ds.into.y] [ds.trigger] [ds.trigger.x] "
       "[ds.trigger.y]",
       "21 22 23 24 25 26 27"},
      {"[breath.x] [breath.y] [flame.x] [flame.y]", "31 32 33 34"},
      {"[dream.name] [dream.x] [dream.y]", "Dream 41 42"},
      {"[message]|[visitors]|[visitorcount]|[map]|[previousmap]",
       "hello big world|A, B|2|Map|Before"},
      {"[die1] [die2] [die3] [dice.total] [dice.amount] [dice.sides]", "3 4 [die3] 7 2 6"},
      {"[unknown] [map", "[unknown] [map"},
      {"no variables", "no variables"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sub(4, c.text), c.expected) << c.text;
}

// Two spaces in a row enclose an empty word: "a  b" has the words "a", "" and "b", so [word2]
// disappears and [startingword2] gives " b", with the space kept. An empty message has no words at
// all, so even [word1] stays. The row with eleven words shows that [word1] does not match the
// start of [word10], because the closing bracket belongs to the name.
TEST_F(SubstituteVariablesTest, WordsSplitAtSingleSpaces) {
  struct Case {
    const char* message;
    const char* text;
    const char* expected;
  } cases[] = {
      {"a  b", "<[word1]><[word2]><[word3]>", "<a><><b>"},
      {"a  b", "<[startingword2]>", "< b>"},
      {"", "[word1] [startingword1]", "[word1] [startingword1]"},
      {" lead", "<[word1]><[word2]>", "<><lead>"},
      {"1 2 3 4 5 6 7 8 9 10 11", "[word1]-[word10]-[word11]-[startingword10]", "1-10-11-10 11"},
  };
  for (const auto& c : cases) {
    t.bot.game.messageText = c.message;
    EXPECT_EQ(Sub(4, c.text), c.expected) << c.message << " / " << c.text;
  }
}

// A die is replaced only if its number lies within both the amount and the stored values. An
// amount of 0 leaves [die1] alone even though one value is stored, and an amount of 3 with two
// values leaves [die3]. Values are written as they are, so -1 and 12 pass although the fixture's
// dice have six sides.
TEST_F(SubstituteVariablesTest, DiceFollowTheAmountOfTheLastRoll) {
  struct Case {
    std::int16_t amount;
    std::vector<std::int16_t> values;
    const char* expected;
  } cases[] = {
      {0, {0}, "[die1] [die2]"},
      {1, {6}, "6 [die2]"},
      {3, {2, 5}, "2 5 [die3]"},  // fewer values than the amount: the rest stay as written
      {2, {-1, 12}, "-1 12"},
  };
  for (const auto& c : cases) {
    t.bot.game.diceAmount = c.amount;
    t.bot.game.diceValues = c.values;
    // Only the row with an amount of 3 asks for [die3]; the other expected texts have just two
    // dice.
    EXPECT_EQ(Sub(4, "[die1] [die2]" + std::string(c.amount == 3 ? " [die3]" : "")), c.expected)
        << c.amount;
  }
}

// User variables are stored under their literal text, brackets included, and are replaced before
// the built-in families. [where] first becomes [map], and the map step then turns that into Map.
TEST_F(SubstituteVariablesTest, UserVariablesComeFirstAndLayer) {
  t.bot.variables.set("[where]", "[map]");
  t.bot.variables.set("[who]", "[player]");
  EXPECT_EQ(Sub(4, "[where] by [who]"), "Map by Speaker|One");

  // A user variable named like a built-in one takes its place.
  t.bot.variables.set("[map]", "Mine");
  // The row [map] was added after [where], so it also catches the [map] that [where] has just
  // brought in. Both names therefore end as Mine, and the built-in map name is not reached.
  EXPECT_EQ(Sub(4, "[map] [where]"), "Mine Mine");

  // Rows are replaced in table order: a later row sees what an earlier one brought in.
  t.bot.variables.set("[a]", "[b]");
  // Has to be added after [a]; in the opposite order the [b] that comes out of [a] would be left
  // standing.
  t.bot.variables.set("[b]", "B");
  EXPECT_EQ(Sub(4, "[a]"), "B");

  // A name without brackets changes text that has none.
  t.bot.variables.set("hello", "bye");
  EXPECT_EQ(Sub(4, "hello there"), "bye there");
  EXPECT_EQ(Sub(4, "[message]"), "hello big world");  // inserted after the user variables
}

// Inside one step the names go in their listed order: a value that brings in a name listed
// later is expanded, one that brings in a name listed earlier stays.
TEST_F(SubstituteVariablesTest, NamesWithinAStepGoInTheirListedOrder) {
  // The pointer to member lets one table overwrite a different string field in each row. In the
  // first row [player] becomes [player.desc], which is listed later and empty for event 4, so
  // nothing remains. In the second, [player.colors] brings in [player], whose turn is over, so it
  // stays.
  struct Case {
    std::int16_t event;
    std::string GameState::*field;
    const char* value;
    const char* text;
    const char* expected;
  } cases[] = {
      {4, &GameState::speakerName, "[player.desc]", "[player]", ""},
      {4, &GameState::portraitColors, "[player]", "[player.colors]", "[player]"},
      {40, &GameState::cookieSecondName, "[player]", "[cookiename]", "[player]"},
      {41, &GameState::cookieSecondName, "[cookiename]", "[player]", "First"},
      {4, &GameState::wyrelName, "[wyrel.into.x]", "[wyrel.name]", "12"},
      {4, &GameState::wyrelColors, "[wyrel.name]", "[wyrel.colors]", "[wyrel.name]"},
      {4, &GameState::fstMedian, "[fst]", "[fst.median]", "[fst]"},
      {4, &GameState::moveColors, "[move.into]", "[move.colors]", "(3,4)"},
      {4, &GameState::lookName, "[look.desc]", "[look.name]", "desc"},
      {4, &GameState::dreamName, "[dream.x]", "[dream.name]", "41"},
      {4, &GameState::messageText, "[previousmap]", "[message]", "Before"},
      {4, &GameState::mapName, "[visitors]", "[map]", "[visitors]"},
  };
  for (const auto& c : cases) {
    // The old value is put back after the check so that each row starts from the fixture's values.
    // The check must be an EXPECT, which carries on after a failure; an ASSERT would leave the
    // test before the value is restored.
    const std::string kept = t.bot.game.*c.field;
    t.bot.game.*c.field = c.value;
    EXPECT_EQ(Sub(c.event, c.text), c.expected) << c.value << " in " << c.text;
    t.bot.game.*c.field = kept;
  }
}

TEST_F(SubstituteVariablesTest, LaterFamiliesExpandWhatEarlierOnesInsert) {
  t.bot.game.messageText = "see [map]";
  EXPECT_EQ(Sub(4, "[message]"), "see Map");  // [map] comes after [message]
  t.bot.game.mapName = "[message]";
  t.bot.game.messageText = "msg";
  EXPECT_EQ(Sub(4, "[map]"), "[message]");  // [message] was already done
  t.bot.game.speakerName = "[wyrel.name]";
  // The player step brings in [wyrel.name], and the wyrel step, which runs later, resolves it.
  EXPECT_EQ(Sub(4, "[player]"), "Bot|Self");
}

// Texts, values and messages made of names, pieces of names and plain text, so that values
// bring in names for later steps, pieces join into names, and names stand inside each other.
std::string Fragments(std::mt19937& rng, int most) {
  // Halves such as "[wo" and "rd1]" can land side by side and form [word1], either at once or only
  // after a replacement between them. Lone brackets and doubled ones put names inside other
  // brackets.
  static const std::vector<std::string> pieces{"[player]",
                                               "[player.name]",
                                               "[player.desc]",
                                               "[cookiename]",
                                               "[word1]",
                                               "[word2]",
                                               "[word3]",
                                               "[word12]",
                                               "[word0]",
                                               "[word02]",
                                               "[startingword1]",
                                               "[startingword2]",
                                               "[startingword3]",
                                               "[wyrel.name]",
                                               "[wyrel.into]",
                                               "[date]",
                                               "[median]",
                                               "[fst]",
                                               "[move.into]",
                                               "[look.desc]",
                                               "[ds.trigger]",
                                               "[dream.x]",
                                               "[message]",
                                               "[visitors]",
                                               "[map]",
                                               "[previousmap]",
                                               "[die1]",
                                               "[die2]",
                                               "[die3]",
                                               "[dice.total]",
                                               "[v]",
                                               "[w]",
                                               "[",
                                               "]",
                                               "[wo",
                                               "rd1]",
                                               "[wor",
                                               "d2]",
                                               "[ma",
                                               "p]",
                                               "[die",
                                               "1]",
                                               "[[",
                                               "]]",
                                               "[x]",
                                               "a",
                                               "b c",
                                               " ",
                                               "  ",
                                               "{",
                                               "}",
                                               "|",
                                               "word",
                                               "hello",
                                               "v",
                                               "[]"};
  std::string out;
  // Both bounds are included, so an empty text is possible and must be handled too.
  const int n = std::uniform_int_distribution<int>(0, most)(rng);
  for (int i = 0; i < n; ++i) {
    // The upper bound is the last index, since the distribution can return the bound itself;
    // size() here would read past the end.
    out += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
  }
  return out;
}

// Compares the real substitution with a reference on 3000 generated cases. Each seed resets
// everything the generated text depends on, including the user variables, so a failing seed can be
// run alone.
TEST_F(SubstituteVariablesTest, MatchesTheStepByStepSubstitution) {
  // Holds eleven names, as the event list below holds eleven events. The draws use the fixed range
  // 0 to 10, so a change to either list needs the matching range changed as well. Names like "[ma"
  // and "p]" let a user variable break up or build a built-in name.
  static const std::vector<std::string> names{"[v]", "[w]", "[map]", "[word1]", "v",       "[ma",
                                              "p]",  "[x",  "[]",    "[a[b]",   "[player]"};
  static const std::vector<std::int16_t> events{4, 6, 8, 13, 21, 27, 36, 40, 41, 15, -1};
  int changed = 0;
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    std::mt19937 rng(seed);
    t.bot.variables.clear();
    const int rows = std::uniform_int_distribution<int>(0, 4)(rng);
    for (int k = 0; k < rows; ++k) {
      t.bot.variables.set(names[std::uniform_int_distribution<std::size_t>(0, 10)(rng)],
                          Fragments(rng, 3));
    }
    t.bot.game.messageText = Fragments(rng, 5);
    t.bot.game.mapName = Fragments(rng, 2);
    t.bot.game.speakerName = Fragments(rng, 2);
    // Ranges from below zero to one more than the two stored values, so negative, empty and too
    // large amounts all occur.
    t.bot.game.diceAmount =
        static_cast<std::int16_t>(std::uniform_int_distribution<int>(-1, 3)(rng));
    t.bot.game.diceValues = {1, 2};
    t.bot.script.currentEvent = events[std::uniform_int_distribution<std::size_t>(0, 10)(rng)];
    const std::string text = Fragments(rng, 8);
    const std::string expected = test::ReferenceSubstituteVariables(t.bot, text);
    // Stops at the first mismatch, and the seed and message in the output are enough to find the
    // case again.
    ASSERT_EQ(SubstituteVariables(t.bot, text), expected)
        << "seed " << seed << ": " << text << " with the message " << t.bot.game.messageText;
    std::string inPlace = text;
    // The in-place form has to give the same text as the one that returns a copy.
    SubstituteInPlace(t.bot, inPlace);
    ASSERT_EQ(inPlace, expected) << "seed " << seed;
    if (expected != text) ++changed;
  }
  // Passing the length limit writes a log line, so an empty log shows that no generated case was
  // cut.
  EXPECT_TRUE(t.logs.empty());
  // Guards against a generator that hardly ever produces a replaceable name, which would let the
  // comparison pass without testing much.
  EXPECT_GT(changed, 1000);
}

// A spoken line whose words name the following words doubles the text with every word at each
// layer of substitution; a variable defined through itself doubles with every use.
TEST_F(SubstituteVariablesTest, ALineNeverGrowsPastTheLimit) {
  const std::size_t limit = t.bot.settings.substitutionLimit;
  std::string message;
  // Word k of the message is the name of word k+1 written twice: word 1 is [word2][word2], word 2
  // is [word3][word3], and so on. Replacing the words in turn doubles the text at each step, far
  // beyond the limit.
  for (int k = 2; k <= 40; ++k) {
    const std::string word = "[word" + std::to_string(k) + "]";
    message += (message.empty() ? "" : " ") + word + word;
  }
  t.bot.game.messageText = message;
  std::string line = SubstituteVariables(t.bot, "say {[message]}");
  EXPECT_EQ(line, "say {" + message + "}");  // [message] comes after the words
  // Every pass starts from the cut result of the one before, which still holds word names, so each
  // one runs into the limit again and logs once more.
  for (int layer = 0; layer < 3; ++layer) {
    const std::size_t before = t.logs.size();
    line = Sub(4, line);
    EXPECT_LE(line.size(), limit);
    EXPECT_EQ(t.logs.size() - before, 1u);  // once per substituted line that passed the limit
  }
  EXPECT_EQ(line.size(), limit);
  EXPECT_EQ(line.substr(0, 10), "say {[word");
  EXPECT_NE(t.logs[0].find("65536"), std::string::npos) << t.logs[0];

  t.logs.clear();
  t.bot.variables.set("[v]", "[w][w]");
  t.bot.variables.set("[w]", "[x][x]");
  // [v] becomes two [w], then four [x], then 160000 characters. The cut keeps the opening "<" and
  // fills the rest of the limit with x, so the closing part and [map] are lost.
  t.bot.variables.set("[x]", std::string(40000, 'x'));
  const std::string cut = Sub(4, "<[v]> [map]");
  // Compared inside EXPECT_TRUE so that a failure prints the size and not tens of thousands of
  // characters.
  EXPECT_TRUE(cut == "<" + std::string(limit - 1, 'x')) << cut.size();
  EXPECT_EQ(t.logs.size(), 1u);

  // Under the limit nothing changes, and a text already longer than it only keeps its length.
  t.bot.variables.set("[x]", "x");
  EXPECT_EQ(Sub(4, "<[v]> [map]"), "<xxxx> Map");
  const std::string longer(limit + 10, 'y');
  // The bound is the larger of the limit and the starting length. The text starts at limit + 15
  // and ends at limit + 13, so [map] is still replaced.
  EXPECT_TRUE(Sub(4, longer + "[map]") == longer + "Map");
  t.bot.variables.set("[x]", std::string(100, 'x'));
  // The text starts at limit + 13, and [w][w] in place of [v] would make it limit + 16. It is cut
  // back to its starting length, which leaves one [w], and the substitution ends there without
  // expanding it.
  EXPECT_TRUE(Sub(4, longer + "[v]") == longer + "[w]");  // the first step already passes it
}

}  // namespace
}  // namespace wyrel
