// Bytes written as text in a line of a file: \n, \r, \t, \\ and \xHH stand for the bytes
// they name, every other character for itself (transcripts, scenarios).
#pragma once

#include <string>
#include <string_view>

namespace wyrel::text {

// False, with the reason in `problem`, for a lone backslash at the end, an unknown escape or
// an \x without two hexadecimal digits.
bool UnescapeBytes(std::string_view escaped, std::string& bytes, std::string& problem);

}  // namespace wyrel::text
