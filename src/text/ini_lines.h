// The line grammar of the INI-style files the program reads: the profile, settings.ini,
// tWyrel.cfg, the character file (and the recorder's copy of it). One reader, in two styles
// where the files' rules differ:
// - Verbatim: the files the program writes itself and the game's character file. A line is
//   taken as it is: "[name]" (no blanks around it) starts a section, a key is the text before
//   the first "=", the value everything after it, blanks included.
// - Edited: settings.ini, which people edit by hand. Blanks around the line, the section name,
//   the key and the value are dropped, and lines starting with ";" or "#" are comments.
// In both, section names and keys are compared in lower case, and lines are split as
// text::SplitFileLines splits them (CR LF, LF or CR).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace wyrel::ini {

enum class Style { Verbatim, Edited };

struct Line {
  // The whole line (without the blanks around it when Edited).
  std::string_view text;
  // The lower-case name of the section the line is in: "" before the first header.
  std::string_view section;
  // A "[section]" line; `section` is already its own name.
  bool header = false;
  // Whether the line holds "=" (not a header, not a comment).
  bool hasKey = false;
  // In lower case, without the "=".
  std::string key;
  std::string_view value;
};

// Calls `each` for every line of `content` but the comments (and, Edited, the blank lines).
void ForEachLine(std::string_view content, Style style,
                 const std::function<void(const Line&)>& each);

// The lower-case key of one Verbatim line, "" when it holds no "=".
std::string KeyOf(std::string_view line);

}  // namespace wyrel::ini
