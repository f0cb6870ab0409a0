/*
 * Converts between 16-bit numbers and two-character base-95 fields, high digit first, clamping
 * out-of-range values instead of reporting them.
 */
#include "text/base95.h"

#include "text/text.h"

namespace wyrel::text {

std::int16_t DecodeBase95Pair(std::string_view pair, int multiplier) {
  if (pair.size() != 2) return 0;
  if (multiplier == 0) multiplier = 1;
  const long long high = static_cast<unsigned char>(pair[0]) - 32;
  const long long low = static_cast<unsigned char>(pair[1]) - 32;
  // Computed in long long so a large multiplier cannot overflow before saturation: "!!" times 2 is
  // (95 + 1) * 2 = 192.
  return SaturateInt16((high * 95 + low) * multiplier);
}

std::string EncodeBase95Pair(std::int16_t value, std::int16_t divisor) {
  if (divisor == 0) divisor = 1;
  int q = value / divisor;
  if (q < 0) q = 0;
  // 9024 is 94 * 95 + 94, the pair "~~".
  if (q > 9024) q = 9024;
  std::string out;
  out += static_cast<char>(32 + q / 95);
  out += static_cast<char>(32 + q % 95);
  return out;
}

}  // namespace wyrel::text
