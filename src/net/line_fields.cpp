/*
 * Readers over text.h that turn positions outside the line into an empty string or 0.
 */
#include "net/line_fields.h"

#include "text/text.h"

namespace wyrel::fields {

std::string Slice(std::string_view s, long long start, long long length) {
  if (length <= 0) return {};
  return text::Mid(s, start, static_cast<std::size_t>(length));
}

long long InStrRevUpTo(std::string_view s, std::string_view find, long long end) {
  if (end <= 0) return 0;
  const auto limit =
      static_cast<std::size_t>(end) < s.size() ? static_cast<std::size_t>(end) : s.size();
  // Cutting at `limit` first keeps the match from ending after `end`: for a space in "a b c" with
  // end 3, the result is 2, not 4.
  const auto at = s.substr(0, limit).rfind(find);
  return at == std::string_view::npos ? 0 : static_cast<long long>(at) + 1;
}

std::int16_t ReadInt16(std::string_view s) {
  return text::RoundToInt16(text::ReadNumber(s));
}

}  // namespace wyrel::fields
