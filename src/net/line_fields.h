// Small readers shared by the server and text line parsers. Positions count from 1 as in
// text/text.h, and none of them reads outside its line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wyrel::fields {

// Like text::Mid, with a length that may come out of arithmetic on positions: a length of 0
// or less gives "".
std::string Slice(std::string_view s, long long start, long long length);

// Position of the last `find` that ends at or before position `end`, 0 when there is none.
long long InStrRevUpTo(std::string_view s, std::string_view find, long long end);

// A whole number read from text: its leading number, rounded half to even into 16 bits, so a
// field that is not a number reads as 0 and a huge one saturates.
std::int16_t ReadInt16(std::string_view s);

}  // namespace wyrel::fields
