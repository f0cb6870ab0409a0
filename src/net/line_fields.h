// Small readers shared by the server and text line parsers. Positions count from 1 as in
// text/text.h, and none of them reads outside its line. The texts they return are views into
// the line they were given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wyrel::fields {

inline constexpr std::size_t kRest = static_cast<std::size_t>(-1);

// As text::Mid, as a view: at most `length` characters from 1-based position `start`; a start
// past the end gives an empty view at the end.
std::string_view Mid(std::string_view s, long long start, std::size_t length = kRest);

// Like Mid, with a length that may come out of arithmetic on positions: a length of 0 or less
// gives "".
std::string_view Slice(std::string_view s, long long start, long long length);

// As text::Right, as a view.
std::string_view Right(std::string_view s, long long length);

// Position of the last `find` that ends at or before position `end`, 0 when there is none.
long long InStrRevUpTo(std::string_view s, std::string_view find, long long end);

// A whole number read from text: its leading number, rounded half to even into 16 bits, so a
// field that is not a number reads as 0 and a huge one saturates.
std::int16_t ReadInt16(std::string_view s);

}  // namespace wyrel::fields
