/*
 * Walks the lines of INI-style text and hands each one, already classified and split, to a
 * callback. The current section is carried from line to line, so a line's meaning depends on the
 * headers before it. The views in a Line point into strings local to the walk and are valid only
 * during the callback.
 */
#include "text/ini_lines.h"

#include <vector>

#include "text/text.h"

namespace wyrel::ini {

namespace {

bool IsHeader(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

void ForEachLine(std::string_view content, Style style,
                 const std::function<void(const Line&)>& each) {
  const bool edited = style == Style::Edited;
  std::string section;
  for (const std::string& raw : text::SplitFileLines(content)) {
    // Must outlive `line`, which views it when Edited.
    const std::string trimmed = edited ? text::TrimBlanks(raw) : std::string();
    const std::string_view line = edited ? std::string_view(trimmed) : std::string_view(raw);
    if (edited && (line.empty() || line.front() == ';' || line.front() == '#')) continue;
    Line out;
    out.text = line;
    if (IsHeader(line)) {
      const std::string_view name = line.substr(1, line.size() - 2);
      // Updated before `out.section` is set below, so a header line carries its own name.
      section = text::ToLower(edited ? text::TrimBlanks(name) : std::string(name));
      out.header = true;
    } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
      out.hasKey = true;
      const std::string_view key = line.substr(0, eq);
      const std::string_view value = line.substr(eq + 1);
      out.key = text::ToLower(edited ? text::TrimBlanks(key) : std::string(key));
      if (edited) {
        // Trimmed as a view because TrimBlanks returns a temporary string that `out.value` would
        // outlive.
        const auto first = value.find_first_not_of(' ');
        const auto last = value.find_last_not_of(' ');
        out.value = first == std::string_view::npos ? std::string_view()
                                                    : value.substr(first, last - first + 1);
      } else {
        out.value = value;
      }
    }
    out.section = section;
    each(out);
  }
}

// Headers are not recognised here: "[a=b]" gives "[a", whereas ForEachLine reports a section.
std::string KeyOf(std::string_view line) {
  const auto eq = line.find('=');
  return eq == std::string_view::npos ? std::string() : text::ToLower(line.substr(0, eq));
}

}  // namespace wyrel::ini
