/*
 * Pins down the edge cases of the text helpers: slicing and searching with positions from 1,
 * lenient number reading, rounding, case folding, line splitting and the display of control
 * characters. Most tests walk a table of inputs and expected results. The locale test differs in
 * that it changes state of the whole process, which it has to restore before it asserts anything.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "doubles.h"

namespace wyrel::text {
namespace {

// A start below 1 reads from the first character with the full length, so Mid("hello", -5, 1) is
// "h". A start past the end gives an empty text.
TEST(Slicing, NeverReadsOutsideTheText) {
  struct Case {
    const char* s;
    long long start;
    std::size_t length;
    const char* expected;
  } cases[] = {
      {"hello", 1, 2, "he"}, {"hello", 4, kRest, "lo"}, {"hello", 5, 9, "o"},
      {"hello", 6, 1, ""},   {"hello", 0, 2, "he"},     {"hello", -5, 1, "h"},
      {"", 1, 1, ""},        {"hello", 99, 1, ""},      {"hello", 2, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mid(c.s, c.start, c.length), c.expected) << c.s << " " << c.start;
  }
  EXPECT_EQ(Left("abc", 5), "abc");
  EXPECT_EQ(Left("abc", -1), "");
  EXPECT_EQ(Right("abc", 2), "bc");
  EXPECT_EQ(Right("abc", 9), "abc");
}

TEST(Searching, CountsFromOneAndAnswersZeroWhenAbsent) {
  EXPECT_EQ(InStr("a{b}{c}", "{"), 2);
  // The answer counts from the beginning of the text, not from the start position.
  EXPECT_EQ(InStr(3, "a{b}{c}", "{"), 5);
  EXPECT_EQ(InStr(99, "abc", "a"), 0);
  EXPECT_EQ(InStr("abc", "z"), 0);
  // An empty search text is found at the start position itself, up to one past the last character:
  // 4 for "abc", but no longer 5.
  EXPECT_EQ(InStr(4, "abc", ""), 4);
  EXPECT_EQ(InStr(5, "abc", ""), 0);
  EXPECT_EQ(InStrRev("a}b}c", "}"), 4);
  EXPECT_EQ(InStrRev("abc", "abcd"), 0);
  // Inserted text is not searched again, or this replacement would never end.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  // Only blanks are trimmed: the tab stops the trimming and protects the blank before it.
  EXPECT_EQ(TrimBlanks("  a b \t "), "a b \t");
  EXPECT_EQ(TrimBlanks("   "), "");
}

// Blanks inside a number are skipped, so "1 2 3" is 123. An exponent without digits is ignored,
// and a second point or sign ends the number: "1.2.3" is 1.2 and "--1" is 0.
TEST(ReadNumber, TakesTheLeadingNumber) {
  struct Case {
    const char* s;
    double expected;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"12abc", 12},
      {"  -3.5x", -3.5},
      {"1 2 3", 123},
      {"\t\n 7", 7},
      {"+4", 4},
      {".5", 0.5},
      {"1e3", 1000},
      {"2.5E-1", 0.25},
      {"1e", 1},
      {"1e+", 1},
      {"- 5", -5},
      {"12}", 12},
      {"--1", 0},
      {"1.2.3", 1.2},
      {"0010", 10},
      {"-", 0},
      {".", 0},
      {"3 .5", 3.5},
      {"1e0000000000003", 1000},
      {"5e-0000000000001", 0.5},
      {"7e000", 7},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.s), c.expected) << c.s;
  // Too large a number becomes the largest finite double, never infinity.
  EXPECT_EQ(ReadNumber("1e999"), std::numeric_limits<double>::max());
  EXPECT_EQ(ReadNumber("-1e999"), -std::numeric_limits<double>::max());
  EXPECT_EQ(ReadNumber("1" + std::string(400, '0')), std::numeric_limits<double>::max());
  EXPECT_EQ(ReadNumber("1e-999"), 0.0);
  EXPECT_EQ(ReadNumber("0." + std::string(400, '0') + "1"), 0.0);
  // The digits alone are about 1e-401, which would read as 0, but the exponent lifts them to
  // 1e399. Digits and exponent have to be combined before the range is judged.
  EXPECT_EQ(ReadNumber("0." + std::string(400, '0') + "1e800"), std::numeric_limits<double>::max());
}

// A GUI host on Unix runs with the user's C locale, whose decimal separator may be a comma;
// script numbers are written with a point whatever the locale says.
TEST(ReadNumber, IgnoresTheCLocale) {
  // Copied, because a later setlocale call may overwrite the text behind the returned pointer.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* chosen = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "German"}) {
    // A null result leaves the current locale as it was, so the names can be tried one after
    // another.
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  // Where no such locale is installed, make one in a folder of our own when the system can.
  std::optional<test::TempFolder> made;
#if !defined(_WIN32)
  if (chosen == nullptr && std::system("localedef --help >/dev/null 2>&1") == 0) {
    // The folder is declared outside this block so that it outlives the use of the locale made in
    // it.
    made.emplace();
    const std::string target = (made->path() / "de_DE.UTF-8").string();
    const std::string command =
        "localedef --no-archive -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) {
      // LOCPATH makes setlocale look in our folder. It is unset right after so that later lookups
      // are not affected.
      setenv("LOCPATH", made->path().c_str(), 1);
      if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) chosen = "de_DE.UTF-8 (made)";
      unsetenv("LOCPATH");
    }
  }
#endif
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  // The results are taken first and asserted only after the locale is restored, so a failure can't
  // leave a decimal comma to the tests that follow.
  const double half = ReadNumber("2.5");
  const double small = ReadNumber("1.5e-1");
  const double comma = ReadNumber("2,5");
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_DOUBLE_EQ(half, 2.5) << chosen;
  EXPECT_DOUBLE_EQ(small, 0.15) << chosen;
  EXPECT_DOUBLE_EQ(comma, 2) << chosen;
}

TEST(Rounding, HalvesGoToTheEvenNeighbourAndSaturate) {
  struct Case {
    double v;
    std::int16_t expected;
  } cases[] = {
      {0.5, 0},       {1.5, 2},         {2.5, 2},           {-0.5, 0},      {-1.5, -2},
      {2.4999, 2},    {2.5001, 3},      {32767.4, 32767},   {40000, 32767}, {-40000, -32768},
      {1e300, 32767}, {-1e300, -32768}, {-32768.4, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt16(c.v), c.expected) << c.v;
  // NaN has no nearest integer and is fixed at 0.
  EXPECT_EQ(RoundToInt16(std::nan("")), 0);
  EXPECT_EQ(RoundToInt16(std::numeric_limits<double>::infinity()), 32767);
  EXPECT_EQ(RoundToInt32(3e9), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(SaturateInt16(70000), 32767);
  EXPECT_EQ(SaturateInt16(-70000), -32768);
}

TEST(CaseFolding, CoversAsciiAndLatin1Letters) {
  EXPECT_EQ(ToUpper("abcXYZ09|"), "ABCXYZ09|");
  EXPECT_EQ(ToLower("ABCxyz09|"), "abcxyz09|");
  EXPECT_EQ(ToUpper("\xe9\xf7\xff"), "\xc9\xf7\xff");  // e-acute folds; the division sign stays
  EXPECT_EQ(ToLower("\xc9\xd7"), "\xe9\xd7");          // the multiplication sign stays
  EXPECT_TRUE(EqualsIgnoreCase("Data.INI", "data.ini"));
  EXPECT_FALSE(EqualsIgnoreCase("data.ini", "data.in"));
}

// SplitCrLf keeps lone CR and LF as text, and JoinCrLf undoes it exactly. SplitFileLines ends a
// line at CR LF, CR or LF.
TEST(Lines, SplitAtCrLfOnlyAndJoinBack) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitCrLf(""), V{""});
  EXPECT_EQ(SplitCrLf("a\r\nb\r\n"), (V{"a", "b", ""}));
  EXPECT_EQ(SplitCrLf("a\nb\rc"), V{"a\nb\rc"});
  EXPECT_EQ(JoinCrLf({"a", "b", ""}), "a\r\nb\r\n");
  for (const char* s : {"", "x", "a\r\n\r\nb", "\r\n"}) EXPECT_EQ(JoinCrLf(SplitCrLf(s)), s);

  // An empty file has no lines, while SplitCrLf above returns one empty piece.
  EXPECT_EQ(SplitFileLines(""), V{});
  EXPECT_EQ(SplitFileLines("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
  // The final line end closes a line and does not open another.
  EXPECT_EQ(SplitFileLines("a\r\n\r\n"), (V{"a", ""}));
}

}  // namespace
}  // namespace wyrel::text

namespace wyrel::text {
namespace {

// An 8-bit terminal obeys a raw 0x9B as ESC [; a UTF-8 one obeys U+009B, which raw Latin-1
// bytes would make if they reached it unconverted.
TEST(ForTerminal, EveryControlIsShownAndTheRestIsInTheTerminalsEncoding) {
  // Controls from 0x80 to 0x9F are shown as "M-" and the form of the code 0x80 lower: 0x9B becomes
  // 0x1B, hence "M-^[". Tab stays as it is. The literals are split after \x9b because the hex
  // escape would otherwise take in the digit 3.
  const struct {
    std::string in;
    const char* utf8;
    const char* eightBit;
  } cases[] = {
      {"\x1b]0;title\x07", "^[]0;title^G", "^[]0;title^G"},
      {std::string("\0\r\n\x7f\tend", 8), "^@^M^J^?\tend", "^@^M^J^?\tend"},
      {"\x9b"
       "31mred",
       "M-^[31mred", "M-^[31mred"},
      {"\x80\x9f\x8d", "M-^@M-^_M-^M", "M-^@M-^_M-^M"},
      {"caf\xe9 \xa0\xff", "caf\xc3\xa9 \xc2\xa0\xc3\xbf", "caf\xe9 \xa0\xff"},
      // C1 written in UTF-8 comes as two 8-bit characters: neither can act as a control.
      {"\xc2\x9b"
       "31m",
       "\xc3\x82M-^[31m", "\xc2M-^[31m"},
      {"plain", "plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ForTerminal(c.in, TerminalEncoding::Utf8), c.utf8) << c.in;
    EXPECT_EQ(ForTerminal(c.in, TerminalEncoding::EightBit), c.eightBit) << c.in;
  }
}

// Nothing is converted here: 0xE9 stays a single byte, where the UTF-8 form of ForTerminal makes
// it two.
TEST(ShowControls, ControlCharactersBecomeVisible) {
  EXPECT_EQ(ShowControls("\x1b]0;title\x07\x1b[2J"), "^[]0;title^G^[[2J");
  EXPECT_EQ(ShowControls("a\tb"), "a\tb");
  EXPECT_EQ(ShowControls(std::string("\0\r\n\x7f", 4)), "^@^M^J^?");
  EXPECT_EQ(ShowControls("plain \xe9t\xc3\xa9"), "plain \xe9t\xc3\xa9");
}

}  // namespace
}  // namespace wyrel::text
