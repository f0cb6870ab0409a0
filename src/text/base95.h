// The game protocol's numbers: two printable characters, each worth 0 to 94 from the blank up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wyrel::text {

// Two protocol characters to a number: ((code1 - 32) * 95 + (code2 - 32)) * multiplier,
// saturating at the 16-bit limits. Codes are bytes (0 to 255); a field that is not exactly two
// characters reads as 0, and a multiplier of 0 counts as 1.
std::int16_t DecodeBase95Pair(std::string_view pair, int multiplier);

// Two protocol characters for value / divisor; the quotient is clamped into 0..9024 so that
// both characters stay printable.
std::string EncodeBase95Pair(std::int16_t value, std::int16_t divisor);

}  // namespace wyrel::text
