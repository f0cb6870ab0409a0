/*
 * Cuts the first and the last text out of a condition line that compares two of them, each with
 * its closing brace kept.
 */
#include "script/condition_rows.h"

namespace wyrel {

std::optional<std::string> FirstParameterWithBrace(const std::string& line) {
  const auto open = line.find('{', kFirstBraceFrom);
  if (open == std::string::npos) return std::nullopt;
  const auto close = line.find('}', open);
  if (close == std::string::npos) return std::nullopt;
  return line.substr(open + 1, close - open);
}

std::optional<std::string> LastParameterWithBrace(const std::string& line) {
  const auto open = line.rfind('{');
  const auto close = line.rfind('}');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    return std::nullopt;
  }
  // With a single pair of braces this is the same text FirstParameterWithBrace gives: "{ab}"
  // yields "ab}" from both.
  return line.substr(open + 1, close - open);
}

}  // namespace wyrel
