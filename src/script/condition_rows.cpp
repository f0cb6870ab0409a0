#include <vector>

#include "script/condition_rows.h"

namespace wyrel {

namespace {
// The prefix (1:n) holds no brace; the first "{" is searched from the seventh character.
constexpr std::size_t kFirstBraceFrom = 6;

struct Token {
  enum Kind { Literal, AnyOne, AnyRun, Digit, List, Empty };
  Kind kind = Literal;
  char literal = 0;
  bool negated = false;
  std::vector<std::pair<unsigned char, unsigned char>> ranges;

  bool matches(unsigned char c) const {
    switch (kind) {
      case Literal:
        return static_cast<unsigned char>(literal) == c;
      case AnyOne:
        return true;
      case Digit:
        return c >= '0' && c <= '9';
      case List: {
        bool in = false;
        for (const auto& [lo, hi] : ranges) in = in || (c >= lo && c <= hi);
        return in != negated;
      }
      default:
        return false;
    }
  }
};

std::optional<std::vector<Token>> Parse(const std::string& p) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < p.size(); ++i) {
    Token t;
    switch (p[i]) {
      case '?':
        t.kind = Token::AnyOne;
        break;
      case '*':
        t.kind = Token::AnyRun;
        break;
      case '#':
        t.kind = Token::Digit;
        break;
      case '[': {
        const auto close = p.find(']', i + 1);
        if (close == std::string::npos) return std::nullopt;
        const std::string list = p.substr(i + 1, close - i - 1);
        i = close;
        if (list.empty()) {
          // "[]" stands for no character at all.
          t.kind = Token::Empty;
          break;
        }
        t.kind = Token::List;
        std::size_t at = 0;
        if (list[0] == '!') {
          t.negated = true;
          at = 1;
        }
        for (; at < list.size(); ++at) {
          const auto lo = static_cast<unsigned char>(list[at]);
          if (at + 2 < list.size() && list[at + 1] == '-') {
            t.ranges.emplace_back(lo, static_cast<unsigned char>(list[at + 2]));
            at += 2;
          } else {
            t.ranges.emplace_back(lo, lo);
          }
        }
        break;
      }
      default:
        t.literal = p[i];
        break;
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}
}  // namespace

bool TextLike(const std::string& s, const std::string& pattern) {
  const auto tokens = Parse(pattern);
  if (!tokens) return false;
  // reach[i]: the first i characters are matched by the tokens seen so far.
  std::vector<char> reach(s.size() + 1, 0), next(s.size() + 1, 0);
  reach[0] = 1;
  for (const auto& t : *tokens) {
    std::fill(next.begin(), next.end(), 0);
    if (t.kind == Token::AnyRun) {
      bool any = false;
      for (std::size_t i = 0; i <= s.size(); ++i) {
        any = any || reach[i];
        next[i] = any;
      }
    } else if (t.kind == Token::Empty) {
      next = reach;
    } else {
      for (std::size_t i = 0; i < s.size(); ++i) {
        if (reach[i] && t.matches(static_cast<unsigned char>(s[i]))) next[i + 1] = 1;
      }
    }
    std::swap(reach, next);
  }
  return reach[s.size()] != 0;
}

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
  return line.substr(open + 1, close - open);
}

}  // namespace wyrel
