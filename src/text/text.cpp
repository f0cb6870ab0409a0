/*
 * Byte-string helpers for slicing, searching, number reading, rounding, case folding, line
 * splitting and terminal display. Positions are turned from 1-based to 0-based on entry and back
 * on return, with 0 meaning not found. Number reading works in two stages: ReadNumber collects a
 * clean decimal text, and DecimalValue converts it. The functions share no state and return new
 * values, so they can be called in any order.
 */
#include "text/text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace wyrel::text {

std::string Mid(std::string_view s, long long start, std::size_t length) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start - 1);
  // Checked before substr, which throws when the position lies past the end; a length that is too
  // large is simply cut off.
  if (from >= s.size()) return {};
  return std::string(s.substr(from, length));
}

std::string Left(std::string_view s, long long length) {
  // A negative length would become a huge std::size_t in the cast below and return the whole text.
  if (length <= 0) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(length)));
}

std::string Right(std::string_view s, long long length) {
  if (length <= 0) return {};
  const auto n = static_cast<std::size_t>(length);
  // Keeps the unsigned subtraction below from wrapping around.
  if (n >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - n));
}

long long InStr(long long start, std::string_view s, std::string_view find) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start - 1);
  // Equality passes, so an empty `find` is found just behind the text: InStr(4, "abc", "") is 4.
  if (from > s.size()) return 0;
  const auto at = s.find(find, from);
  return at == std::string_view::npos ? 0 : static_cast<long long>(at) + 1;
}

long long InStrRev(std::string_view s, std::string_view find) {
  if (find.size() > s.size()) return 0;
  const auto at = s.rfind(find);
  // An empty `find` matches behind the last character, so "abc" gives 4.
  return at == std::string_view::npos ? 0 : static_cast<long long>(at) + 1;
}

std::string ReplaceAll(std::string_view s, std::string_view find, std::string_view with) {
  // An empty `find` would match at `from` without moving it, and the loop would never end.
  if (find.empty()) return std::string(s);
  std::string out;
  std::size_t from = 0;
  while (true) {
    const auto at = s.find(find, from);
    if (at == std::string_view::npos) break;
    out.append(s.substr(from, at - from));
    out.append(with);
    // Continues behind the match, so matches never overlap: replacing "aa" with "b" in "aaa" gives
    // "ba".
    from = at + find.size();
  }
  out.append(s.substr(from));
  return out;
}

std::string TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

namespace {
// CR is not skipped, so it ends a number: "1\r2" reads as 1.
bool IsSkipped(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// The value of a collected number: an optional sign, digits with at most one point, and an
// optional exponent "e" with its own sign. from_chars, unlike strtod, does not follow the C
// locale, which a GUI host may set to one whose decimal separator is a comma.
double DecimalValue(std::string_view number) {
  bool negative = false;
  // from_chars rejects a leading "+", so the sign is taken off here and applied at the end.
  if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  static_cast<void>(end);
  // from_chars leaves `value` untouched in this case, so the result has to be chosen by hand.
  if (error == std::errc::result_out_of_range) {
    // Too large saturates, too small is zero; which one it is, the decimal exponent tells.
    const auto e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    const long long exponent =
        e == std::string_view::npos ? 0 : std::stoll(std::string(number.substr(e + 1)));
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    const auto first = mantissa.find_first_not_of("0.");
    // The power of ten of the first nonzero digit: 2 for "123.4" (point 3, digit 0), -2 for "0.05"
    // (point 1, digit 3). With the exponent added, "0.05e400" gives 398 and saturates.
    long long magnitude = 0;
    if (first != std::string_view::npos) {
      magnitude = first < point ? static_cast<long long>(point - first) - 1
                                : -static_cast<long long>(first - point);
    }
    value = magnitude + exponent > 0 ? DBL_MAX : 0.0;
  } else if (error != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

}  // namespace

double ReadNumber(std::string_view s) {
  // Collect the characters that form the number, dropping the skipped ones, then read the
  // collected text. Only characters a decimal number may hold are collected.
  std::string digits;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && IsSkipped(s[i])) ++i;
  };
  skip();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) digits += s[i++];
  bool any = false;
  auto readDigits = [&] {
    while (true) {
      // Skipping before each digit joins digits that stand apart: "1 2.5" reads as 12.5.
      skip();
      if (i < s.size() && IsDigit(s[i])) {
        digits += s[i++];
        any = true;
      } else {
        break;
      }
    }
  };
  readDigits();
  skip();
  if (i < s.size() && s[i] == '.') {
    digits += s[i++];
    readDigits();
  }
  // A sign or a point alone is no number.
  if (!any) return 0.0;
  skip();
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t save = i;
    // Held apart from `digits` until a digit confirms it, so "5 eggs" reads as 5.
    std::string exponent = "e";
    ++i;
    skip();
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent += s[i++];
    bool expDigits = false;
    bool significant = false;
    while (true) {
      skip();
      if (i < s.size() && IsDigit(s[i])) {
        // Leading zeros say nothing; past a few significant digits an exponent only
        // overflows or underflows.
        significant = significant || s[i] != '0';
        // The cap leaves at most 11 digits, which std::stoll in DecimalValue can hold; later
        // digits are consumed but not stored.
        if (significant && exponent.size() < 12) exponent += s[i];
        ++i;
        expDigits = true;
      } else {
        break;
      }
    }
    if (expDigits) {
      // An exponent of zeros only is left out: "5e00" is converted as "5".
      if (significant) digits += exponent;
    } else {
      i = save;
    }
  }
  return DecimalValue(digits);
}

namespace {
// Since floor rounds downwards, `diff` is never negative, even for negative values. On a tie the
// even neighbour wins: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd) gives -2.
double RoundHalfEven(double value) {
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff > 0.5) return floor + 1.0;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}
}  // namespace

std::int16_t RoundToInt16(double value) {
  // NaN fails both comparisons below and would reach the integer cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value >= 32767.0) return 32767;
  if (value <= -32768.0) return -32768;
  return static_cast<std::int16_t>(RoundHalfEven(value));
}

std::int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  // The limits are tested before the cast, because converting a double outside the integer's range
  // is undefined.
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(RoundHalfEven(value));
}

std::int16_t SaturateInt16(long long value) {
  if (value > 32767) return 32767;
  if (value < -32768) return -32768;
  return static_cast<std::int16_t>(value);
}

char UpperChar(char c) {
  // char may be signed, which would make the Latin-1 range tests below fail.
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  // Lower-case Latin-1 letters lie 32 above their capitals; 0xF7 is the division sign, not a
  // letter. 0xDF and 0xFF have no capital in Latin-1 and stay as they are.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  return c;
}

char LowerChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  // 0xD7 is the multiplication sign, the gap that matches 0xF7 in UpperChar.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  return c;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = UpperChar(c);
  return out;
}

// Folds byte for byte, so the length and all positions stay the same.
std::string ToLower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = LowerChar(c);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

std::string Abbreviated(std::string_view s, std::size_t most) {
  if (s.size() <= most) return std::string(s);
  // The note comes on top of `most`: 41 bytes at a limit of 40 become the first 40 and "... (41
  // bytes)".
  return std::string(s.substr(0, most)) + "... (" + std::to_string(s.size()) + " bytes)";
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::vector<std::string> SplitCrLf(std::string_view s) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (true) {
    const auto at = s.find("\r\n", from);
    if (at == std::string_view::npos) break;
    lines.emplace_back(s.substr(from, at - from));
    from = at + 2;
  }
  // The rest is added even when empty, so "a\r\n" gives "a" and "", which JoinCrLf needs to
  // restore the ending.
  lines.emplace_back(s.substr(from));
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

std::vector<std::string> SplitFileLines(std::string_view s) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  std::string current;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before reuse.
      current.clear();
      // Takes CR LF as one line end; otherwise it would add an empty line.
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  // Only an unterminated last line is still pending here.
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

std::string Decimal(long long value) {
  return std::to_string(value);
}

std::string ShowControls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Copied in runs between the controls: a console flood passes through here line by line.
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto u = static_cast<unsigned char>(s[i]);
    // Bytes from 0x80 up pass unchanged; ForTerminal is the one that treats them.
    if (u == '\t' || (u >= 0x20 && u != 0x7F)) continue;
    out.append(s.data() + start, i - start);
    out += '^';
    // Adding 0x40 turns a control into its letter: 0x1B becomes 0x5B, "[".
    out += static_cast<char>(u == 0x7F ? '?' : u + 0x40);
    start = i + 1;
  }
  out.append(s.data() + start, s.size() - start);
  return out;
}

std::string ForTerminal(std::string_view s, TerminalEncoding encoding) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto u = static_cast<unsigned char>(s[i]);
    if (u == '\t' || (u >= 0x20 && u < 0x7F)) continue;
    // Tested after the plain characters, so what goes on is a control, or a Latin-1 byte bound for
    // UTF-8.
    if (u >= 0xA0 && encoding == TerminalEncoding::EightBit) continue;
    out.append(s.data() + start, i - start);
    start = i + 1;
    if (u >= 0xA0) {
      // Two-byte UTF-8, the top two bits in the first byte and the low six in the second: 0xE9
      // becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
      continue;
    }
    if (u >= 0x80) out += "M-";
    // Dropping the high bit lets C1 share the caret form: 0x85 becomes 0x05, shown as "M-^E".
    const unsigned low = u & 0x7F;
    out += '^';
    out += static_cast<char>(low == 0x7F ? '?' : low + 0x40);
  }
  // Copies the run behind the last replaced byte, or the whole text if nothing was replaced.
  out.append(s.data() + start, s.size() - start);
  return out;
}

}  // namespace wyrel::text
