// The text conventions every part of the engine shares. Protocol and files are 8-bit: a
// std::string is a string of bytes, positions count from 1, and no helper ever reads outside
// its string, whatever positions or lengths it is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wyrel::text {

inline constexpr std::size_t kRest = static_cast<std::size_t>(-1);

// The characters from 1-based position `start`, at most `length` of them. A start before the
// first character counts from the first; a start past the end gives "".
std::string Mid(std::string_view s, long long start, std::size_t length = kRest);
std::string Left(std::string_view s, long long length);
std::string Right(std::string_view s, long long length);

// 1-based position of the first `find` at or after `start`, 0 when there is none. An empty
// `find` is found at `start` when start is inside the text or just behind it.
long long InStr(long long start, std::string_view s, std::string_view find);
inline long long InStr(std::string_view s, std::string_view find) {
  return InStr(1, s, find);
}
// 1-based position of the last `find` in the text, 0 when there is none.
long long InStrRev(std::string_view s, std::string_view find);

// Every occurrence of `find`, left to right, without rescanning inserted text. An empty `find`
// leaves the text unchanged.
std::string ReplaceAll(std::string_view s, std::string_view find, std::string_view with);

// Leading and trailing blanks (the space character only) removed.
std::string TrimBlanks(std::string_view s);

// The leading number of a text: blanks, tabs and line feeds are skipped wherever they stand,
// then an optional sign, digits, a decimal point with digits and an exponent are read up to
// the first character that cannot continue the number. No number reads as 0. Values beyond
// the range of a double saturate at its largest finite value.
double ReadNumber(std::string_view s);

// Round to the nearest whole number with halves going to the even neighbour, saturating at
// the 16-bit limits; NaN gives 0.
std::int16_t RoundToInt16(double value);
// Half-to-even rounding without the 16-bit limit, saturating at the 32-bit limits.
std::int32_t RoundToInt32(double value);
std::int16_t SaturateInt16(long long value);

// Case folding of ASCII and Latin-1 letters; other bytes are left alone.
char UpperChar(char c);
char LowerChar(char c);
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

bool IsDigit(char c);

// The text as a message shows it: one longer than `most` bytes by its head and its size only,
// so that a value of megabytes is not echoed whole.
std::string Abbreviated(std::string_view s, std::size_t most = 40);

// A script's lines: split at every CR LF pair (a lone CR or LF is part of its line); an empty
// text is one empty line. JoinCrLf is the exact inverse.
std::vector<std::string> SplitCrLf(std::string_view s);
std::string JoinCrLf(const std::vector<std::string>& lines);

// Lines of a text file read line by line: a line ends at CR LF, CR or LF; a terminator at the
// very end does not start another line, and an empty file has no lines.
std::vector<std::string> SplitFileLines(std::string_view s);

// Decimal text of an integer, as the protocol and the variables show it.
std::string Decimal(long long value);

// Text for a terminal: every control character but tab shown as a caret and its letter
// ("^[" for ESC, "^?" for DEL), so that text from the game cannot drive the terminal.
std::string ShowControls(std::string_view s);

// What a terminal shows of 8-bit text: every control character as a visible escape, C0 and
// DEL as ShowControls writes them and C1 (0x80 to 0x9F, which an 8-bit terminal obeys) as
// "M-" and the caret form of its low seven bits (0x9B is "M-^["), and the other bytes above
// 0x7F as the Latin-1 characters they are: in UTF-8 for a terminal that reads UTF-8 (so that
// no UTF-8 control can be made of them), as they are for an 8-bit one.
enum class TerminalEncoding { Utf8, EightBit };
std::string ForTerminal(std::string_view s, TerminalEncoding encoding);

}  // namespace wyrel::text
