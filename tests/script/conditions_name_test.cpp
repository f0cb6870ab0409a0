// The shared comparisons and parameter forms, and the conditions (1:0)-(1:13).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "doubles.h"
#include "script/evaluate_condition.h"

namespace wyrel {
namespace {

// Bars count as blanks and letter case is ignored, but nothing is trimmed or skipped: a trailing
// blank or a missing separator makes the names differ.
TEST(NameComparisons, NamesEqualFoldsBarsAndCase) {
  EXPECT_TRUE(NamesEqual("Some|One", "some one"));
  EXPECT_TRUE(NamesEqual("", ""));
  EXPECT_TRUE(NamesEqual("5", "5"));
  EXPECT_FALSE(NamesEqual("Some|One", "some one "));
  EXPECT_FALSE(NamesEqual("SomeOne", "some one"));
  EXPECT_TRUE(NamesEqual("\xe9t\xe9", "\xc9T\xc9"));  // Latin-1 letters fold too
}

// The pattern has to cover the text from end to end, so "hell" does not match "hello". "*" takes
// any run, even an empty one, "?" exactly one character and "#" one digit. Inside brackets these
// signs are literal, and a leading "!" inverts the list.
TEST(NameComparisons, NameLikeMatchesTheWholeText) {
  struct Case {
    const char* text;
    const char* pattern;
    bool expected;
  } cases[] = {
      {"hello", "hello", true},
      {"Hello", "HELLO", true},
      {"hello", "hell", false},
      {"hello", "h?llo", true},
      {"hllo", "h?llo", false},
      {"say hello there", "*hello*", true},
      {"HELLO", "*hello*", true},
      {"", "*", true},
      {"", "?", false},
      {"abc", "a*c", true},
      {"ac", "a*c", true},
      {"ab", "a*c", false},
      {"a*c", "a[*]c", true},  // literal star
      {"abc", "a[*]c", false},
      {"a?c", "a[?]c", true},
      {"a#c", "a[#]c", true},
      {"a[c", "a[[]c", true},
      {"a]c", "a]c", true},
      {"r2d2", "r#d#", true},
      {"rxd2", "r#d#", false},
      {"cat", "[bc]at", true},
      {"hat", "[bc]at", false},
      {"hat", "[!bc]at", true},
      {"cat", "[!bc]at", false},
      {"m", "[a-z]", true},  // ranges, letter case ignored
      {"M", "[a-z]", true},
      {"5", "[a-z]", false},
      {"5", "[!a-z]", true},
      {"-", "[a-]", true},  // a hyphen at an end of the list stands for itself
      {"-", "[-a]", true},
      {"b", "[a-]", false},
      {"x", "[a-cx-z]", true},
      {"some one", "some|one", true},  // bar and blank alike
      {"some|one", "SOME ONE", true},
      {"abc", "a[bc", false},  // an unclosed list matches nothing
      {"a[bc", "a[bc", false},
      {"ab", "a[]b", true},  // an empty list stands for no character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameLike(c.text, c.pattern), c.expected) << c.text << " like " << c.pattern;
  }
}

// Letter case is ignored as in the name comparison, but a bar matches only a bar. Empty text is
// found everywhere, even in empty text.
TEST(NameComparisons, ContainsTextKeepsBars) {
  EXPECT_TRUE(ContainsText("Say HELLO there", "hello"));
  EXPECT_TRUE(ContainsText("anything", ""));
  EXPECT_TRUE(ContainsText("", ""));
  EXPECT_FALSE(ContainsText("some one", "some|one"));  // "|" is not replaced here
  EXPECT_FALSE(ContainsText("hel", "hello"));
}

// The three readers treat the same braces differently. Text runs from the first opening to the
// last closing brace, a number comes from the first pair, and a position takes the first and the
// last pair. No value at all means the braces could not be read, which differs from an empty pair:
// that gives the empty text.
TEST(ParameterForms, TextNumberAndPosition) {
  struct TextCase {
    const char* line;
    std::optional<std::string> expected;
  } texts[] = {
      {"(1:2) {hello}", "hello"},
      {"(1:2) {}", ""},
      {"(1:2) {a} and {b}", "a} and {b"},  // first opening to last closing brace
      {"(1:2) hello", std::nullopt},
      {"(1:2) {hello", std::nullopt},
      {"(1:2) hello}", std::nullopt},
      {"(1:2) } and {", std::nullopt},  // closing brace before the opening one
      {"(1:{2) x}", std::nullopt},      // the search starts at the seventh character
      {"(1:2) x{y}", "y"},
  };
  for (const auto& c : texts) EXPECT_EQ(TextParameter(c.line), c.expected) << c.line;

  // Unreadable content and missing braces are kept apart: {x} is the number 0, while a line
  // without a complete pair gives no number. Blanks around the digits do no harm.
  struct NumberCase {
    const char* line;
    std::optional<double> expected;
  } numbers[] = {
      {"(1:2) {12}", 12},          {"(1:2) {12.5}", 12.5},
      {"(1:2) { 7 }", 7},          {"(1:2) {x}", 0},
      {"(1:2) {3} {4}", 3},        {"(1:2) 12", std::nullopt},
      {"(1:2) {12", std::nullopt}, {"(1:2) 12}", std::nullopt},
  };
  for (const auto& c : numbers) EXPECT_EQ(NumberParameter(c.line), c.expected) << c.line;

  using P = std::pair<double, double>;
  struct PositionCase {
    const char* line;
    std::optional<P> expected;
  } positions[] = {
      {"(1:2) {10} and {20}", P{10, 20}},
      {"(1:2) {10}", P{10, 10}},  // one pair gives both numbers
      {"(1:2) {10} {20} {30}", P{10, 30}},
      {"(1:2) {10} and {20", std::nullopt},  // the last "}" stands before the last "{"
      {"(1:2) 10", std::nullopt},
  };
  for (const auto& c : positions) EXPECT_EQ(PositionParameter(c.line), c.expected) << c.line;
}

class NameConditionsTest : public ::testing::Test {
 protected:
  // Takes the condition number from the line itself, so the two cannot disagree. stoi reads the
  // digits after the colon and stops at the closing parenthesis: "(1:-1) {}" gives -1. It throws
  // if no number follows the colon.
  bool Ask(std::int16_t event, const std::string& line) {
    t.bot.script.currentEvent = event;
    // EvaluateCondition writes the substituted text back into its argument, so it gets a copy and
    // the caller's line stays as it was.
    std::string copy = line;
    const int open = static_cast<int>(line.find(':'));
    const auto n =
        static_cast<std::int16_t>(std::stoi(line.substr(static_cast<std::size_t>(open + 1))));
    return EvaluateCondition(t.bot, copy, n);
  }
  test::TestBot t;
};

// All name fields start out equal, so the first loop shows which events have a triggering player
// at all; the field each event reads is only told apart further down. A differing name must make
// (1:1) true on the accepted events and leave it false on the others.
TEST_F(NameConditionsTest, TriggeringPlayerNameByEvent) {
  GameState& g = t.bot.game;
  g.speakerName = "Some|One";
  g.lookName = "Some|One";
  g.arrivedName = g.stayedName = g.departedName = "Some|One";
  g.actorName = g.onlineName = "Some|One";
  g.wyrelName = "Some|One";  // the bot's own speech has no triggering player
  for (std::int16_t event :
       {4, 5, 7, 11, 13, 21, 22, 23, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 44, 45}) {
    EXPECT_TRUE(Ask(event, "(1:0) {some one}")) << event;
    EXPECT_FALSE(Ask(event, "(1:1) {some one}")) << event;
    EXPECT_FALSE(Ask(event, "(1:0) {other}")) << event;
    EXPECT_TRUE(Ask(event, "(1:1) {other}")) << event;
  }
  for (std::int16_t event : {-1, 1, 6, 8, 9, 10, 14, 15, 40, 46}) {
    EXPECT_FALSE(Ask(event, "(1:0) {some one}")) << event;
    EXPECT_FALSE(Ask(event, "(1:1) {other}")) << event;
  }
  // Each event reads its own field.
  g.arrivedName = "Newcomer";
  // Only the arrival name has changed, so event 21 must see the new name while event 22 still sees
  // the old one.
  EXPECT_TRUE(Ask(21, "(1:0) {newcomer}"));
  EXPECT_TRUE(Ask(22, "(1:0) {some one}"));
  // The parameter is substituted first, with the event's own player.
  EXPECT_TRUE(Ask(4, "(1:0) {[player]}"));
  EXPECT_FALSE(Ask(4, "(1:1) {[player]}"));
  // Missing braces: both are false.
  EXPECT_FALSE(Ask(4, "(1:0) some one"));
  EXPECT_FALSE(Ask(4, "(1:1) some one"));
}

// The conditions come in pairs of equality, pattern and containment, first for the message and
// then for the description. A pattern with an unclosed list makes both partners false, just like
// missing braces. For the message "a} x {b" the parameter is everything between the outer braces,
// so equality holds.
TEST_F(NameConditionsTest, MessageAndDescriptionTests) {
  struct Case {
    const char* message;
    const char* line;
    bool expected;
  } cases[] = {
      {"", "(1:2) {}", true},
      {"Hello|There", "(1:2) {hello there}", true},
      {"hello", "(1:3) {hello}", false},
      {"a} x {b", "(1:2) {a} x {b}", true},  // two pairs: inner braces belong to the text
      {"Say Hello", "(1:4) {*hello*}", true},
      {"Say Hello", "(1:5) {*hello*}", false},
      {"Say Hello", "(1:6) {hello}", true},
      {"Say Hello", "(1:7) {hello}", false},
      {"Say Hello", "(1:6) hello", false},  // no braces: false, negated too
      {"Say Hello", "(1:7) hello", false},
      {"x", "(1:5) {x[}", false},  // an unclosed list cannot be evaluated
      {"x", "(1:4) {x[}", false},
      {"", "(1:2) } {", false},  // a closing brace before the opening one: false both ways
      {"", "(1:3) } {", false},
      {"x", "(1:7) } x {", false},
  };
  for (const auto& c : cases) {
    t.bot.game.messageText = c.message;
    EXPECT_EQ(Ask(6, c.line), c.expected) << c.message << " / " << c.line;
  }

  // The bar in the description separates the comparisons: (1:8) folds it and accepts "a tall fox",
  // while (1:12) looks for the exact bar and misses "tall fox".
  t.bot.game.lookDesc = "A Tall|Fox";
  struct DescCase {
    const char* line;
    bool expected;
  } descs[] = {
      {"(1:8) {a tall fox}", true}, {"(1:9) {a tall fox}", false}, {"(1:10) {*fox}", true},
      {"(1:11) {*fox}", false},     {"(1:12) {tall|fox}", true},   {"(1:13) {tall|fox}", false},
      {"(1:12) {tall fox}", false}, {"(1:13) {tall fox}", true},   {"(1:8) a tall fox", false},
      {"(1:9) a tall fox", false},  {"(1:10) {fox[}", false},      {"(1:11) {fox[}", false},
  };
  for (const auto& c : descs) EXPECT_EQ(Ask(15, c.line), c.expected) << c.line;
}

// The first check shows that the line itself can be true, so the later answers come from the
// number alone. 134 is the last condition, which makes 135 the first number past the end. 32767
// and -32768 are the limits of int16_t, where adding or subtracting one no longer fits that type.
TEST_F(NameConditionsTest, NumbersOutsideTheTableAreFalse) {
  t.bot.game.messageText = "";
  EXPECT_TRUE(Ask(4, "(1:2) {}"));
  EXPECT_FALSE(Ask(4, "(1:-1) {}"));
  EXPECT_FALSE(Ask(4, "(1:135) {}"));
  EXPECT_FALSE(Ask(4, "(1:32767) {}"));
  EXPECT_FALSE(Ask(4, "(1:-32768) {}"));
}

TEST_F(NameConditionsTest, TheLineIsReplacedByItsSubstitutedText) {
  t.bot.game.speakerName = "Who";
  t.bot.script.currentEvent = 4;
  std::string line = "(1:0) {[player]}";
  // Called directly because the fixture's Ask would throw the rewritten line away with its copy.
  EXPECT_TRUE(EvaluateCondition(t.bot, line, 0));
  EXPECT_EQ(line, "(1:0) {Who}");
}

}  // namespace
}  // namespace wyrel
