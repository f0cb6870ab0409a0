/*
 * Checks that the script conditions (1:36) to (1:69) answer correctly from the one-character code
 * of a player's looks. Each test puts a code into the game state through SetCode, asks a condition
 * line for a given event number through Ask, and compares the verdict. Even lines ask for
 * membership and the odd line after each asks the reverse, so the tests put both questions to the
 * same state. kSetCases holds the expected letters for (1:40) upwards, while (1:36) to (1:39) have
 * a table of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "ask_condition.h"
#include "doubles.h"
#include "script/evaluate_condition.h"

namespace wyrel {
namespace {

std::string Line(int n) {
  return "(1:" + std::to_string(n) + ") the code";
}

struct SetCase {
  int n;  // the positive line; n + 1 is its negation
  std::string letters;
};

// The groups and the position sets, letter by letter as the game lists them.
const SetCase kSetCases[] = {
    {40, "QRST"},  {42, "EFGH"},       {44, "j"},          {46, "]^_`"},       {48, "ABCD"},
    {50, "IJKL"},  {52, "efgh"},       {54, "UVWX"},       {56, "MNOP"},       {58, "abcd"},
    {60, "YZ[\\"}, {62, "QE]AIeUMaY"}, {64, "RF^BJfVNbZ"}, {66, "SG_CKgWOc["}, {68, "TH`DLhXPd\\"},
};

class CodeConditions : public ::testing::Test {
 protected:
  // Puts the code where the event reads it and the opposite where it does not.
  void SetCode(std::int16_t event, const std::string& code, const std::string& elsewhere) {
    // Events 13 and 14 read lookBadge and the others used here read portraitCode. Filling the
    // other field with a contrary code makes a condition that reads the wrong field fail the test.
    const bool look = event == 13 || event == 14;
    t.bot.game.portraitCode = look ? elsewhere : code;
    t.bot.game.lookBadge = look ? code : elsewhere;
  }
  test::TestBot t;
};

TEST_F(CodeConditions, EveryLetterOfEachSetAndNoOther) {
  for (const auto& sc : kSetCases) {
    for (const std::int16_t event : {4, 5, 7, 11, 14}) {
      for (int byte = 1; byte < 256; ++byte) {
        // The cast turns bytes above 127 into negative values where char is signed. The search
        // compares char with char, so they still match no letter.
        const std::string code(1, static_cast<char>(byte));
        const bool in = sc.letters.find(code[0]) != std::string::npos;
        SCOPED_TRACE("(1:" + std::to_string(sc.n) + ") event " + std::to_string(event) + " code " +
                     std::to_string(byte));
        // "x" is in none of the sets, so it contradicts a member. A code outside the set is
        // contradicted by the set's first letter, for example "Q" for (1:40).
        SetCode(event, code, in ? "x" : std::string(1, sc.letters[0]));
        EXPECT_EQ(Ask(t.bot, event, Line(sc.n)), in);
        EXPECT_EQ(Ask(t.bot, event, Line(sc.n + 1)), !in);
      }
    }
  }
}

TEST_F(CodeConditions, CodesOfTwoOrNoCharactersAreInNoSet) {
  for (const auto& sc : kSetCases) {
    // For (1:40) the codes are "", "QQ" and "Q ". A check of the first character alone would
    // wrongly accept the last two.
    for (const std::string& code :
         {std::string(), sc.letters.substr(0, 1) + sc.letters.substr(0, 1),
          sc.letters.substr(0, 1) + " "}) {
      SCOPED_TRACE("(1:" + std::to_string(sc.n) + ") code '" + code + "'");
      SetCode(5, code, "");
      EXPECT_FALSE(Ask(t.bot, 5, Line(sc.n)));
      EXPECT_TRUE(Ask(t.bot, 5, Line(sc.n + 1)));
    }
  }
}

TEST_F(CodeConditions, PresenceAndTheLetterI) {
  struct Case {
    std::int16_t event;
    const char* code;
    bool c36, c37, c38, c39;
  };
  const Case cases[] = {
      {4, "", false, true, false, true},    {4, "i", true, false, true, false},
      {5, "I", true, false, true, false},   {7, "|", true, false, false, true},
      {11, "ii", true, false, false, true}, {13, "I", true, false, true, false},
      {13, "", false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.event) + " '" + c.code + "'");
    SetCode(c.event, c.code, "i");
    EXPECT_EQ(Ask(t.bot, c.event, Line(36)), c.c36);
    EXPECT_EQ(Ask(t.bot, c.event, Line(37)), c.c37);
    EXPECT_EQ(Ask(t.bot, c.event, Line(38)), c.c38);
    EXPECT_EQ(Ask(t.bot, c.event, Line(39)), c.c39);
  }
}

// (1:36)-(1:39) read the badge on the look result, the groups on the look description.
TEST_F(CodeConditions, EachRowAcceptsItsLookEventOnly) {
  t.bot.game.lookBadge = "I";
  t.bot.game.portraitCode = "I";
  for (int n = 36; n <= 69; ++n) {
    SCOPED_TRACE(n);
    const std::int16_t accepted = n <= 39 ? 13 : 14;
    const std::int16_t refused = n <= 39 ? 14 : 13;
    // On the refused event both lines of a pair are false, so the odd line is not simply the even
    // one inverted: the event is tested before the negation applies.
    EXPECT_FALSE(Ask(t.bot, refused, Line(n)));
    // Each pair answers one way or the other on its accepted events.
    if (n % 2 == 0) {
      EXPECT_NE(Ask(t.bot, accepted, Line(n)), Ask(t.bot, accepted, Line(n + 1)));
    }
    for (const std::int16_t event : {0, 6, 8, 15, 21, 38}) EXPECT_FALSE(Ask(t.bot, event, Line(n)));
  }
}

TEST_F(CodeConditions, ExamplesOfTheGame) {
  // The sets overlap: "S" belongs to both (1:40) and (1:66).
  SetCode(5, "S", "");
  EXPECT_TRUE(Ask(t.bot, 5, Line(40)));
  EXPECT_TRUE(Ask(t.bot, 5, Line(66)));
  EXPECT_FALSE(Ask(t.bot, 5, Line(41)));
  EXPECT_FALSE(Ask(t.bot, 5, Line(42)));
  EXPECT_TRUE(Ask(t.bot, 5, Line(43)));

  // Letter case counts: "S" is in (1:40), but "s" is in no set.
  SetCode(14, "s", "");
  EXPECT_FALSE(Ask(t.bot, 14, Line(40)));
  EXPECT_TRUE(Ask(t.bot, 14, Line(41)));
  EXPECT_FALSE(Ask(t.bot, 14, Line(52)));

  SetCode(4, "", "Q");
  EXPECT_FALSE(Ask(t.bot, 4, Line(36)));
  EXPECT_TRUE(Ask(t.bot, 4, Line(37)));
  EXPECT_TRUE(Ask(t.bot, 4, Line(41)));
  EXPECT_FALSE(Ask(t.bot, 4, Line(40)));

  SetCode(13, "I", "");
  EXPECT_TRUE(Ask(t.bot, 13, Line(38)));
  EXPECT_FALSE(Ask(t.bot, 13, Line(50)));
  // The state is unchanged since the line above. Only the event differs, and both events read
  // lookBadge, so "I" counts for (1:50) on 14 and not on 13.
  EXPECT_TRUE(Ask(t.bot, 14, Line(50)));
}

}  // namespace
}  // namespace wyrel
