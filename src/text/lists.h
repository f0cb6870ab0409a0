// Texts made of pieces: the name lists of the profile and the game (entries joined by ", ")
// and any text split at a separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wyrel::text {

// The separator of the name lists (owners, active maps, visitors).
inline constexpr std::string_view kListSeparator = ", ";

// The text split at every `separator`; an empty text is one empty piece, and an empty separator
// leaves the text whole.
std::vector<std::string> Split(std::string_view s, std::string_view separator);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);

// Calls `visit` with each entry of a name list, in order, until it answers true; true when it
// did. Entries are taken whole (untrimmed, empty ones too); an empty list has no entries.
template <typename Visit>
bool ForEachListEntry(std::string_view list, Visit&& visit) {
  if (list.empty()) return false;
  std::size_t from = 0;
  while (true) {
    const auto at = list.find(kListSeparator, from);
    if (visit(
            list.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from))) {
      return true;
    }
    if (at == std::string_view::npos) return false;
    from = at + kListSeparator.size();
  }
}

// A name list's entries (none for an empty list), and entries joined into a list.
std::vector<std::string> SplitList(std::string_view list);
std::string JoinList(const std::vector<std::string>& entries);

}  // namespace wyrel::text
