/*
 * Checks both directions of the two-character number format. Each character stands for its code
 * minus 32, the first one weighted by 95: "!%" is 1 * 95 + 5 = 100 and "~~" is 94 * 95 + 94 =
 * 9024, the largest printable pair.
 */
#include "text/base95.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace wyrel::text {
namespace {

struct PairCase {
  // A std::string, because one row holds two NUL characters that a C string would lose.
  std::string pair;
  int multiplier;
  int expected;
};

TEST(DecodeBase95Pair, ReadsTwoCharactersAndSaturates) {
  const PairCase cases[] = {
      {"  ", 1, 0},
      {"!%", 1, 100},
      {"!%", 2, 200},
      {"!%", 0, 100},  // no multiplier counts as 1
      {"~~", 1, 9024},
      {"~~", 2, 18048},
      {"~~", 4, 32767},  // beyond 16 bits: the largest value, not a wrapped one
      {"\xff\xff", 2, 32767},
      {"\xff\xff", -2, -32768},
      {std::string("\0\0", 2), 1, -3072},  // below the printable range: negative, exact
      {"!%", INT_MAX, 32767},
      {"", 1, 0},
      {"!", 1, 0},
      {"!%!", 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeBase95Pair(c.pair, c.multiplier), c.expected)
        << "pair of " << c.pair.size() << " characters, multiplier " << c.multiplier;
  }
}

// The quotient is truncated, so 3 / 2 encodes 1, and then held within 0 to 9024. A zero divisor
// counts as 1, and -32768 / -1 must end at the upper limit instead of overflowing.
TEST(EncodeBase95Pair, EncodesTheQuotientAndKeepsItPrintable) {
  struct Case {
    std::int16_t value, divisor;
    int first, second;
  } cases[] = {
      {200, 2, 33, 37},    {5, 1, 32, 37},         {5, 0, 32, 37},       {0, 1, 32, 32},
      {9024, 1, 126, 126}, {9025, 1, 126, 126},    {32767, 1, 126, 126}, {-1, 1, 32, 32},
      {-32768, 1, 32, 32}, {-32768, -1, 126, 126}, {-200, -2, 33, 37},   {3, 2, 32, 33},
  };
  for (const auto& c : cases) {
    const std::string s = EncodeBase95Pair(c.value, c.divisor);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), c.first) << c.value << "/" << c.divisor;
    EXPECT_EQ(static_cast<unsigned char>(s[1]), c.second) << c.value << "/" << c.divisor;
  }
}

}  // namespace
}  // namespace wyrel::text
