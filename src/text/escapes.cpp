/*
 * Decodes backslash escapes in one pass and stops at the first bad one, leaving in `out` the bytes
 * decoded so far.
 */
#include "text/escapes.h"

namespace wyrel::text {

bool UnescapeBytes(std::string_view s, std::string& out, std::string& problem) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (i + 1 == s.size()) {
      problem = "a backslash ends the line (write \\\\ for one backslash)";
      return false;
    }
    const char c = s[++i];
    switch (c) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case 'x': {
        // Gives -1 for a character that is no hex digit, so one call both checks and converts.
        auto hex = [](char h) {
          if (h >= '0' && h <= '9') return h - '0';
          if (h >= 'a' && h <= 'f') return h - 'a' + 10;
          if (h >= 'A' && h <= 'F') return h - 'A' + 10;
          return -1;
        };
        // The length test comes first, so the digits are read only when both exist.
        if (i + 2 >= s.size() || hex(s[i + 1]) < 0 || hex(s[i + 2]) < 0) {
          problem = "\\x needs two hex digits";
          return false;
        }
        // "\x1b" gives 1 * 16 + 11 = 27; the loop's own ++i then passes the second digit.
        out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
        i += 2;
        break;
      }
      default:
        problem = std::string("unknown escape \\") + c;
        return false;
    }
  }
  return true;
}

}  // namespace wyrel::text
