/*
 * Checks the conditions that compare values: dice, numbers, texts, connection mode, owner and map
 * lists, the dream, and lines in data files. Each test sets up the bot's game state or profile,
 * then hands Check a table of script lines with the verdict expected from Ask. Many conditions
 * come in pairs of a question and its reverse, and a malformed line is expected to be false for
 * both, so the tables list broken lines under either number. The data file tests add a fixture
 * that writes an ini file into the test folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask_condition.h"
#include "doubles.h"
#include "script/evaluate_condition.h"

namespace wyrel {
namespace {

struct Case {
  const char* line;
  bool expected;
};

class ValueConditions : public ::testing::Test {
 protected:
  // Every row runs against the same bot, so the state has to be set before the call. The trace
  // names the script line, since a failure inside the loop would not show which row it came from.
  void Check(const std::vector<Case>& cases, std::int16_t event = 1) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(Ask(t.bot, event, c.line), c.expected);
    }
  }
  // The total is summed from the values and never from the amount, so a test may pass an amount
  // that disagrees with the list. Roll(2, 6, {3, 4}) gives a total of 7.
  void Roll(std::int16_t amount, std::int16_t sides, std::vector<std::int16_t> values) {
    GameState& g = t.bot.game;
    g.diceAmount = amount;
    g.diceSides = sides;
    g.diceValues = std::move(values);
    g.diceTotal = 0;
    for (const auto v : g.diceValues) g.diceTotal = static_cast<std::int16_t>(g.diceTotal + v);
  }
  test::TestBot t;
};

TEST_F(ValueConditions, LastRoll) {
  Roll(2, 6, {3, 4});
  // (1:100) compares the amount and (1:101) the sides. (1:107) to (1:111) compare the total of 7
  // by <, <=, =, >= and >. Empty braces count as 0, so 7 < 0 fails and 7 >= 0 holds. An unclosed
  // "{7" is false even though 7 >= 7 would hold.
  Check({
      {"(1:100) {2}", true},   {"(1:100) {3}", false},     {"(1:100) {2.5}", false},
      {"(1:101) {6}", true},   {"(1:101) {2}", false},     {"(1:107) {8}", true},
      {"(1:107) {7}", false},  {"(1:108) {7}", true},      {"(1:108) {6.9}", false},
      {"(1:109) {7}", true},   {"(1:109) {7.0}", true},    {"(1:109) {8}", false},
      {"(1:110) {7}", true},   {"(1:110) {7.1}", false},   {"(1:111) {7}", false},
      {"(1:111) {6.5}", true}, {"(1:109) {7} {99}", true}, {"(1:109) {[dice.total]}", true},
      {"(1:109) 7", false},    {"(1:110) {7", false},      {"(1:107) {}", false},
      {"(1:110) {}", true},
  });
}

TEST_F(ValueConditions, OneDieOfTheLastRoll) {
  Roll(3, 6, {2, 5, 6});
  // (1:102) to (1:106) compare by <, <=, =, >= and >. Variables are replaced before the die is
  // chosen: "{[die2]} {5}" asks for die 5, which three dice do not have, while "{2} {[die2]}"
  // compares 5 with 5.
  Check({
      // {die} ... {value}
      {"(1:102) {1} {3}", true},
      {"(1:102) {1} {2}", false},
      {"(1:103) {1} {2}", true},
      {"(1:103) {2} {4}", false},
      {"(1:104) {2} {5}", true},
      {"(1:104) {2} {6}", false},
      {"(1:105) {3} {6}", true},
      {"(1:105) {3} {6.5}", false},
      {"(1:106) {3} {5}", true},
      {"(1:106) {3} {6}", false},
      {"(1:104) {2}", false},
      {"(1:104) {5} {2}", false},
      {"(1:104) {[die2]} {5}", false},
      {"(1:104) {2} {[die2]}", true},
      // The element k - 1 is the whole number needed, rounded half to even: die 2.5 is
      // element 2 (die 3), die 1.5 element 0 (die 1).
      {"(1:104) {2.5} {6}", true},
      {"(1:104) {2.5} {5}", false},
      {"(1:104) {1.5} {2}", true},
      {"(1:104) {1.5} {5}", false},
      {"(1:104) {2.4} {5}", true},
      {"(1:104) {2} x", false},
      {"(1:104) {2} }{5", false},
  });
}

TEST_F(ValueConditions, DiceThatWereNotRolledAnswerFalseForEveryOperator) {
  // The values reach from -1000 to 1000 so that some operator would hold if a missing die were
  // read as a number. Read as 0, for example, it would pass 0 < 1 and 0 > -1000.
  const auto allFalse = [&](const std::string& die) {
    for (int n = 102; n <= 106; ++n) {
      for (const char* value : {"-1000", "0", "1", "1000"}) {
        const std::string line = "(1:" + std::to_string(n) + ") {" + die + "} {" + value + "}";
        SCOPED_TRACE(line);
        EXPECT_FALSE(Ask(t.bot, 1, line));
      }
    }
  };
  Roll(2, 6, {1, 2});
  // The range applies to the number before rounding. With two dice, 0.9 less 1 is -0.1 and 2.1
  // less 1 is 1.1, which would round to the existing elements 0 and 1, yet both must be refused.
  // The huge values must be refused as well, without being forced into a small integer.
  for (const char* die :
       {"0", "-1", "3", "0.4", "0.5", "0.9", "2.1", "2.5", "40000", "1e300", "-1e300", "x"})
    allFalse(die);
  // A listed roll that showed fewer values than its amount.
  Roll(3, 6, {4});
  t.bot.game.diceAmount = 3;
  // One value is held against an amount of 3, so die 2 has nothing to compare, while die 1 still
  // answers with its 4.
  allFalse("2");
  EXPECT_TRUE(Ask(t.bot, 1, "(1:104) {1} {4}"));
  ResetGameState(t.bot.game);
  allFalse("2");
}

// The dice are the values the game state holds, whatever the amount says.
TEST_F(ValueConditions, DieNumbersCountTheHeldValues) {
  struct DieCase {
    std::int16_t amount;
    std::vector<std::int16_t> values;
    const char* line;
    bool expected;
  };
  const DieCase cases[] = {
      // After a reset the list holds one value 0 and the amount is 0.
      {0, {0}, "(1:104) {1} {0}", true},
      {0, {0}, "(1:105) {1} {1}", false},
      {0, {0}, "(1:102) {1} {1}", true},
      // A short roll of no dice still holds its total.
      {0, {9}, "(1:104) {1} {9}", true},
      // More values than the amount.
      {1, {4, 5}, "(1:104) {2} {5}", true},
      {1, {4, 5}, "(1:106) {2} {4}", true},
      {1, {4, 5}, "(1:104) {3} {0}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The amount is passed as the row gives it, even where it contradicts the list. With amount 1
    // and values 4 and 5, die 2 answers 5, and die 3 is refused rather than read as 0.
    Roll(c.amount, 6, c.values);
    EXPECT_EQ(Ask(t.bot, 1, c.line), c.expected);
  }
}

TEST_F(ValueConditions, TwoNumbers) {
  // The order here is <, <=, =, > and >=, so the last two are swapped compared with the dice
  // conditions: (1:115) is strict and (1:116) accepts equality. Text that is no number counts as
  // 0, which makes "{abc} {}" equal. A lone "{3}" also passes as equal, so a missing second number
  // is not taken as 0.
  Check({
      {"(1:112) {3} is less than {10}", true},
      {"(1:112) {10} {3}", false},
      {"(1:112) {3} {3}", false},
      {"(1:113) {3} {3}", true},
      {"(1:113) {4} {3}", false},
      {"(1:114) {3} {3.0}", true},
      {"(1:114) {3} {03}", true},
      {"(1:114) {abc} {}", true},
      {"(1:114) {3}", true},
      {"(1:114) {3} {4}", false},
      {"(1:115) {10} {3}", true},
      {"(1:115) {3} {3}", false},
      {"(1:116) {3} {3}", true},
      {"(1:116) {2.9} {3}", false},
      {"(1:116) {-1e3} {-2e3}", true},
      {"(1:112) {3} 10}", false},
      {"(1:112) {3} {10", false},
      {"(1:113) {3", false},
      {"(1:115) {3} }{", false},
  });
}

TEST_F(ValueConditions, TwoTextsKeepTheirClosingBraces) {
  // (1:117), (1:118) and (1:119) ask whether the texts are equal, whether the second is a pattern
  // for the first, and whether the first ends with the second. (1:120) to (1:122) are their
  // reverses, so (1:122) with "{hello}" is true because "hello world" does not end that way.
  // Letter case counts in all of them, and "|" does not match a blank here. In patterns, "*", "#"
  // and "[" stand for themselves inside a list, and an empty list matches no character at all.
  Check({
      {"(1:117) {abc} {abc}", true},
      {"(1:117) {abc} {ABC}", false},
      {"(1:117) {abc}", true},
      {"(1:117) {abc} {abc }", false},
      {"(1:120) {abc} {ABC}", true},
      {"(1:120) {abc} {abc}", false},
      {"(1:118) {abc} {a*}", true},
      {"(1:118) {abc} {A*}", false},
      {"(1:118) {abc} {a?c}", true},
      {"(1:118) {a1c} {a#c}", true},
      {"(1:118) {abc} {a[a-c]c}", true},
      {"(1:118) {abc} {a[!b]c}", false},
      {"(1:118) {a|c} {a c}", false},
      {"(1:118) {a*c} {a[*]c}", true},
      {"(1:118) {abc} {a[*]c}", false},
      {"(1:118) {a#c} {a[#]c}", true},
      {"(1:118) {a[c} {a[[]c}", true},
      {"(1:118) {ab} {a[]b}", true},
      {"(1:118) {aBc} {a[A-Z]c}", true},
      {"(1:118) {abc} {a[A-Z]c}", false},
      {"(1:118) {abc} {a[b}", false},  // unclosed list: matches nothing
      {"(1:121) {abc} {a[b}", true},
      {"(1:121) {abc} {a*}", false},
      {"(1:121) {abc} {b*}", true},
      {"(1:119) {hello world} {world}", true},
      {"(1:119) {hello world} {hello}", false},
      {"(1:119) {hello world} {World}", false},
      {"(1:119) {hello world} {}", true},  // "}" ends the first text
      {"(1:122) {hello world} {hello}", true},
      {"(1:122) {hello world} {world}", false},
      {"(1:117) abc abc", false},
      {"(1:120) abc abc", false},
      {"(1:118) {abc", false},
      {"(1:121) {abc", false},
      {"(1:122) {abc} }{", false},
  });
}

TEST_F(ValueConditions, ConnectionMode) {
  struct ModeCase {
    std::int16_t connectClient;
    bool alone, proxy;
  };
  // The two conditions are not each other's reverse: 0 satisfies the first and 1 the second, while
  // 2 and -1 satisfy neither.
  for (const auto& c : {ModeCase{0, true, false}, ModeCase{1, false, true},
                        ModeCase{2, false, false}, ModeCase{-1, false, false}}) {
    SCOPED_TRACE(c.connectClient);
    t.bot.profile.connectClient = c.connectClient;
    EXPECT_EQ(Ask(t.bot, 1, "(1:125)"), c.alone);
    EXPECT_EQ(Ask(t.bot, 1, "(1:126)"), c.proxy);
  }
}

TEST_F(ValueConditions, OwnerAndMapLists) {
  // Names are separated by commas and compared without regard to letter case, with "|" equal to a
  // blank. An entry has to match as a whole, so the complete list given as one name is not found.
  t.bot.profile.owners = "Ann, Some|Body";
  t.bot.profile.maps = "Allegria|Island, Vinca";
  Check({
      {"(1:127) {some body}", true},
      {"(1:128) {some body}", false},
      {"(1:127) {Ann}", true},
      {"(1:127) {Vinca}", false},
      {"(1:128) {Vinca}", true},
      {"(1:129) {allegria island}", true},
      {"(1:130) {allegria island}", false},
      {"(1:129) {Ann}", false},
      {"(1:130) {Ann}", true},
      {"(1:127) {Ann, Some|Body}", false},
      {"(1:127) Ann", false},
      {"(1:128) Ann", false},
      {"(1:129) {Vinca", false},
      {"(1:130) {Vinca", false},
  });
}

TEST_F(ValueConditions, Dream) {
  GameState& g = t.bot.game;
  g.dreamName = "Pretty|Dream";
  g.dreamX = 41;  // stored in full, as [dream.x] shows it
  g.dreamY = 7;
  // (1:134) holds as soon as one coordinate differs, as with 41 and 8. "{20.5}" guards against
  // comparing with half of the stored 41. The name must match in full, so "Pretty" alone is not
  // the dream.
  Check({
      {"(1:131) {pretty dream}", true},
      {"(1:132) {pretty dream}", false},
      {"(1:131) {Pretty}", false},
      {"(1:132) {Pretty}", true},
      {"(1:131) {[dream.name]}", true},
      {"(1:133) {41} {7}", true},
      {"(1:134) {41} {7}", false},
      {"(1:133) {[dream.x]} {[dream.y]}", true},
      {"(1:133) {20.5} {7}", false},
      {"(1:134) {41} {8}", true},
      {"(1:134) {40} {7}", true},
      {"(1:133) {41}", false},
      {"(1:131) pretty", false},
      {"(1:132) pretty", false},
      {"(1:133) {41", false},
      {"(1:134) {41", false},
  });
}

class DataFileConditions : public ValueConditions {
 protected:
  // GoogleTest builds a new fixture for each test, so the file is written afresh every time. It
  // mixes line endings on purpose: the bare "\r" after "lone" must end that line, or the "[]"
  // header behind it would be missed. The last line has no ending and must still be found.
  DataFileConditions() {
    t.folder.write("pets.ini",
                   "before\r\n[PETS]\r\nBlue|Fox\r\ncat=3\r\n[broken\r\n"
                   "lone\r[]\r\nempty section\r\n[other]\r\nowl");
  }
};

TEST_F(DataFileConditions, LinesOfASection) {
  // The parameters are the line, the section and the file name without ".ini". A whole line has to
  // match, so "cat" does not find "cat=3", and a header is not a line of its own section.
  Check({
      {"(1:123) {blue fox} {pets} {pets}", true},
      {"(1:124) {blue fox} {pets} {pets}", false},
      {"(1:123) {BLUE|FOX} {Pets} {PETS}", true},
      {"(1:123) {blue fox} {other} {pets}", false},
      {"(1:124) {blue fox} {other} {pets}", true},
      {"(1:123) {cat=3} {pets} {pets}", true},
      {"(1:123) {cat} {pets} {pets}", false},
      // A header without its "]" is skipped and leaves the section as it was.
      {"(1:123) {lone} {pets} {pets}", true},
      {"(1:123) {[broken} {pets} {pets}", false},
      {"(1:123) {empty section} {} {pets}", true},
      // Before the first header the section is empty.
      {"(1:123) {before} {} {pets}", true},
      {"(1:123) {before} {pets} {pets}", false},
      {"(1:123) {owl} {other} {pets}", true},
      {"(1:123) {OWL} {OTHER} {pets}", true},
      {"(1:123) {[other]} {other} {pets}", false},
  });
}

TEST_F(DataFileConditions, MissingFileOrParameters) {
  // A missing file or parameter makes (1:124) false too. It therefore means that the file was read
  // and the line is not there, not merely that (1:123) failed.
  Check({
      {"(1:123) {blue fox} {pets} {nosuch}", false},
      {"(1:124) {blue fox} {pets} {nosuch}", false},
      {"(1:123) {blue fox} {pets}", false},
      {"(1:124) {blue fox} {pets}", false},
      {"(1:124) {blue fox} {pets} {pets", false},
      {"(1:124) {x} {pets} {..}", false},
      {"(1:124) {x} {pets} {.}", false},
      {"(1:124) {x} {pets} {}", false},
  });
}

// Names are made safe before they reach the file system; the path cannot leave the folder.
TEST_F(DataFileConditions, UnsafeNamesStayInTheProgramFolder) {
  const std::filesystem::path inner = t.folder.path() / "inner";
  std::filesystem::create_directory(inner);
  // pets.ini now lies one level above the program folder. If "../pets" were followed, (1:123)
  // would find the line and be true. (1:124) being false as well shows that no file was opened.
  t.bot.programFolder = inner;
  EXPECT_FALSE(Ask(t.bot, 1, "(1:123) {blue fox} {pets} {../pets}"));
  EXPECT_FALSE(Ask(t.bot, 1, "(1:124) {blue fox} {pets} {../pets}"));
  // Both "/" and "|" become "_", so "/../pets" and "|..|pets" lead to this same file inside the
  // folder.
  t.folder.write("inner/_.._pets.ini", "[a]\r\nhit\r\n");
  EXPECT_TRUE(Ask(t.bot, 1, "(1:123) {hit} {a} {/../pets}"));
  EXPECT_TRUE(Ask(t.bot, 1, "(1:123) {hit} {a} {|..|pets}"));
}

TEST_F(DataFileConditions, FileNameLetterCaseIgnored) {
  t.folder.write("MixedCase.ini", "[s]\r\nline\r\n");
  EXPECT_TRUE(Ask(t.bot, 1, "(1:123) {line} {s} {mixedcase}"));
  // Asking for an absent line still proves that the file was found, since (1:124) is false when
  // there is no file.
  EXPECT_TRUE(Ask(t.bot, 1, "(1:124) {other} {s} {MIXEDCASE}"));
}

}  // namespace
}  // namespace wyrel
