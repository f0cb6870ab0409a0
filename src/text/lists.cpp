/*
 * Cuts texts into pieces at a separator and joins them again, with the name lists handled as the
 * case where the separator is fixed.
 */
#include "text/lists.h"

namespace wyrel::text {

std::vector<std::string> Split(std::string_view s, std::string_view separator) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (true) {
    const auto at = s.find(separator, from);
    // An empty separator is found at every position without moving forward, so the loop would not
    // end without this test.
    if (at == std::string_view::npos || separator.empty()) {
      pieces.emplace_back(s.substr(from));
      return pieces;
    }
    pieces.emplace_back(s.substr(from, at - from));
    from = at + separator.size();
  }
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += separator;
    out += pieces[i];
  }
  return out;
}

std::vector<std::string> SplitList(std::string_view list) {
  std::vector<std::string> entries;
  ForEachListEntry(list, [&entries](std::string_view entry) {
    // Answering false keeps the walk going to the last entry.
    entries.emplace_back(entry);
    return false;
  });
  return entries;
}

std::string JoinList(const std::vector<std::string>& entries) {
  return Join(entries, kListSeparator);
}

}  // namespace wyrel::text
