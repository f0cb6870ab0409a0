/*
 * Turns 1-based positions into clamped substr calls, so parsers can pass unchecked offsets.
 */
#include "net/line_fields.h"

#include "text/text.h"

namespace wyrel::fields {

std::string_view Mid(std::string_view s, long long start, std::size_t length) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start - 1);
  // substr throws when its start exceeds the size, so such a start is caught here.
  if (from >= s.size()) return s.substr(s.size());
  return s.substr(from, length);
}

std::string_view Slice(std::string_view s, long long start, long long length) {
  // A negative length cast to size_t would become huge and take the whole rest.
  if (length <= 0) return s.substr(0, 0);
  return Mid(s, start, static_cast<std::size_t>(length));
}

std::string_view Right(std::string_view s, long long length) {
  if (length <= 0) return s.substr(s.size());
  const auto n = static_cast<std::size_t>(length);
  return n >= s.size() ? s : s.substr(s.size() - n);
}

long long InStrRevUpTo(std::string_view s, std::string_view find, long long end) {
  if (end <= 0) return 0;
  const auto limit =
      static_cast<std::size_t>(end) < s.size() ? static_cast<std::size_t>(end) : s.size();
  // Cutting first bounds the match's end, where rfind's own position would bound its start: "a b
  // c", " ", 3 gives 2.
  const auto at = s.substr(0, limit).rfind(find);
  return at == std::string_view::npos ? 0 : static_cast<long long>(at) + 1;
}

std::int16_t ReadInt16(std::string_view s) {
  return text::RoundToInt16(text::ReadNumber(s));
}

}  // namespace wyrel::fields
