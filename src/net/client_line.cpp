/*
 * Tells client lines apart by their first word, lowercased together with its space so that a bare
 * word does not match, and cuts the fields out at fixed positions counted from 1.
 */
#include "net/client_line.h"

#include "net/line_fields.h"
#include "text/text.h"

namespace wyrel {

client::Event ReadClientLine(std::string_view line) {
  using fields::Mid;
  const auto space = line.find(' ');
  const std::string firstWord =
      space == std::string_view::npos ? "" : text::ToLower(line.substr(0, space + 1));
  if (firstWord == "connect ") {
    const long long end = text::InStr(9, line, " ");
    // In "connect Ann pw" the next space is at 12, so 12 - 9 = 3 characters give "Ann".
    return client::Login{end == 0 ? Mid(line, 9) : Mid(line, 9, static_cast<std::size_t>(end - 9))};
  }
  if (firstWord == "color ") {
    return client::Colors{Mid(line, 7, 10), Mid(line, 17, 1), Mid(line, 18, 1), Mid(line, 19, 1)};
  }
  if (firstWord == "desc ") return client::Description{Mid(line, 6)};
  if (line.size() >= 2 && line[0] == '"' && line[1] == '&') return client::Ampersand{Mid(line, 3)};
  return std::monostate{};
}

}  // namespace wyrel
