// The one-pass needle search against the containment test it stands for.
#include "script/condition_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "script/evaluate_condition.h"

namespace wyrel {
namespace {

// Builds random needles and a random text, then compares the matcher's answer for each needle with
// the plain containment test. The small alphabet, needles of up to 4 characters and a text of up
// to 30 make hits and overlaps frequent.
TEST(NeedleMatcher, FindsWhatTheContainmentTestFinds) {
  // Needles inside, overlapping and ending each other; letters of both cases and of the upper
  // half of the code page, which the test folds as well.
  const std::string letters = "abAB|\xe9\xc9 \xf7\xd7";
  // The seeds are fixed and a failure prints its seed, so a single failing round can be singled
  // out.
  for (unsigned seed = 1; seed <= 500; ++seed) {
    std::mt19937 rng(seed);
    const auto piece = [&](int most) {
      std::string s(
          std::uniform_int_distribution<std::size_t>(1, static_cast<std::size_t>(most))(rng), ' ');
      for (auto& c : s)
        c = letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(rng)];
      return s;
    };
    NeedleMatcher matcher;
    std::vector<std::string> needles;
    const int count = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int k = 0; k < count; ++k) {
      needles.push_back(piece(4));
      // Needles go in folded while the text is scanned as it is, so folding the text is the
      // matcher's part.
      const std::uint32_t id = matcher.add(FoldContained(needles.back()));
      EXPECT_EQ(matcher.add(FoldContained(needles.back())), id);  // equal needles share one
    }
    ASSERT_TRUE(matcher.build());
    const std::string text = piece(30);
    std::vector<char> found;
    std::vector<std::uint32_t> hits;
    matcher.scan(text, found, hits);
    std::vector<char> listed(matcher.size(), 0);
    for (const auto id : hits) {
      EXPECT_FALSE(listed[id]) << "listed twice";
      listed[id] = 1;
    }
    for (const auto& needle : needles) {
      // Adding a known needle again returns its old id, which serves here as a lookup after the
      // build.
      const std::uint32_t id = matcher.add(FoldContained(needle));
      EXPECT_EQ(found[id] != 0, ContainsText(text, needle))
          << "seed " << seed << ": " << needle << " in " << text;
      // The flags and the hit list must agree, and the loop above has already ruled out repeated
      // ids.
      EXPECT_EQ(listed[id], found[id]);
    }
  }
}

TEST(NeedleMatcher, ATableTooLargeIsNotBuilt) {
  NeedleMatcher matcher;
  std::string needle;
  for (int c = 1; c < 256; ++c) needle += static_cast<char>(c);
  // The number in front makes every needle different, so 700 needles of more than 255 bytes share
  // hardly any beginnings and the table grows past what the build accepts.
  for (int k = 0; k < 700; ++k) matcher.add(std::to_string(k) + needle);
  EXPECT_FALSE(matcher.build());
  EXPECT_FALSE(matcher.built());
}

// A name has its bar turned into a space, while a Contains text keeps it. The text runs to the
// last closing brace, so "{a} {b}" gives "A} {B". Empty braces and stars are left to the full
// evaluation, and a line without braces can never hold.
TEST(LiteralConditions, TheFirstGroupIsReadOnce) {
  using Kind = LiteralCondition::Kind;
  struct Case {
    const char* line;
    std::int16_t n;
    Kind kind;
    bool negated;
    const char* folded;
  } cases[] = {
      {"(1:0) {Some one}", 0, Kind::Name, false, "SOME ONE"},
      {"(1:1) {some|one}", 1, Kind::Name, true, "SOME ONE"},
      {"(1:2) {a} {b}", 2, Kind::Equals, false, "A} {B"},
      {"(1:6) {hi|x}", 6, Kind::Contains, false, "HI|X"},
      {"(1:13) {x}", 13, Kind::Contains, true, "X"},
      {"(1:6) {}", 6, Kind::Evaluate, false, ""},
      {"(1:7) no braces", 7, Kind::Never, false, ""},
      {"(1:4) {*a*}", 4, Kind::Evaluate, false, ""},
      {"(1:20) {x}", 20, Kind::Evaluate, false, ""},
  };
  for (const auto& c : cases) {
    const LiteralCondition read = ReadLiteralCondition(c.line, c.n);
    EXPECT_EQ(read.kind, c.kind) << c.line;
    // For these two kinds the negation and the text carry no meaning, so the table's values for
    // them aren't compared.
    if (c.kind == Kind::Evaluate || c.kind == Kind::Never) continue;
    EXPECT_EQ(read.negated, c.negated) << c.line;
    EXPECT_EQ(read.folded, c.folded) << c.line;
  }
  EXPECT_TRUE(ReadLiteralCondition("(1:99) {x}", 99).pure);
  EXPECT_FALSE(ReadLiteralCondition("(1:123) {a}{b}{c}", 123).pure);
}

}  // namespace
}  // namespace wyrel
