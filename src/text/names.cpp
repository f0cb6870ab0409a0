// Name comparison and the pattern matcher: how the system compares the names and texts that
// conditions, effects and the profile's lists hold.
#include "text/names.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/text.h"

namespace wyrel {

namespace {
// Folding keeps the length and leaves brackets and wildcards alone, so a pattern can be folded
// before it is parsed.
std::string Folded(std::string_view s) {
  return text::ToUpper(text::ReplaceAll(s, "|", " "));
}
}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  return Folded(a) == Folded(b);
}

namespace {
// One step of a parsed pattern. Literal, AnyOne, Digit and List consume exactly one character;
// AnyRun and Empty do not, so PatternMatch handles them itself and matches() answers false for
// them.
struct PatternToken {
  enum Kind { Literal, AnyOne, AnyRun, Digit, List, Empty };
  PatternToken(Kind k, char c = 0) : kind(k), literal(c) {}
  Kind kind;
  char literal = 0;
  bool negated = false;
  // Inclusive bounds, a single character being stored as a range of one. They are unsigned so that
  // bytes from 0x80 up sort after ASCII.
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
        // With "[!]" there are no ranges, so every character matches.
        return in != negated;
      }
      default:
        return false;
    }
  }
};

// nullopt for a pattern whose bracket list is never closed.
std::optional<std::vector<PatternToken>> ParsePattern(const std::string& p) {
  std::vector<PatternToken> tokens;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '?') {
      tokens.emplace_back(PatternToken::AnyOne);
    } else if (c == '*') {
      tokens.emplace_back(PatternToken::AnyRun);
    } else if (c == '#') {
      tokens.emplace_back(PatternToken::Digit);
    } else if (c == '[') {
      // The first "]" closes the list, so a list cannot contain one. Inside it "?", "*" and "#"
      // are ordinary characters.
      const auto close = p.find(']', i + 1);
      if (close == std::string::npos) return std::nullopt;
      std::string list = p.substr(i + 1, close - i - 1);
      i = close;
      if (list.empty()) {
        // "[]" stands for no character at all.
        tokens.emplace_back(PatternToken::Empty);
        continue;
      }
      PatternToken t(PatternToken::List);
      std::size_t at = 0;
      if (list[0] == '!') {
        t.negated = true;
        at = 1;
      }
      for (; at < list.size(); ++at) {
        const auto lo = static_cast<unsigned char>(list[at]);
        // A "-" makes a range only with a character on both sides: "a-c" is one range, while in
        // "a-" both characters stand for themselves.
        if (at + 2 < list.size() && list[at + 1] == '-') {
          t.ranges.emplace_back(lo, static_cast<unsigned char>(list[at + 2]));
          at += 2;
        } else {
          t.ranges.emplace_back(lo, lo);
        }
      }
      tokens.push_back(std::move(t));
    } else {
      tokens.emplace_back(PatternToken::Literal, c);
    }
  }
  return tokens;
}
}  // namespace

// Advances all possible match lengths together, one token at a time, so several "*" cost no
// backtracking. For "AB" against "A*", reach goes from 1,0,0 to 0,1,0 after "A" and to 0,1,1 after
// "*"; the last entry is set, so the text matches.
bool PatternMatch(std::string_view s, std::string_view pattern) {
  const auto tokens = ParsePattern(std::string(pattern));
  if (!tokens) return false;
  // reach[i] : the first i characters can be matched by the tokens seen so far.
  std::vector<char> reach(s.size() + 1, 0), next(s.size() + 1, 0);
  // Before the first token just the empty prefix is matched, so an empty pattern fits an empty
  // text alone.
  reach[0] = 1;
  for (const auto& t : *tokens) {
    std::fill(next.begin(), next.end(), 0);
    if (t.kind == PatternToken::AnyRun) {
      bool any = false;
      for (std::size_t i = 0; i <= s.size(); ++i) {
        // A run may be empty or take in more characters, so every position from the first
        // reachable one on becomes reachable.
        any = any || reach[i];
        next[i] = any;
      }
    } else if (t.kind == PatternToken::Empty) {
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

bool NameLike(std::string_view textIn, std::string_view patternIn) {
  // Folding the pattern also folds its lists: "[a-f]" is matched as "[A-F]".
  return PatternMatch(Folded(textIn), Folded(patternIn));
}

bool IsNamePattern(std::string_view pattern) {
  return ParsePattern(std::string(pattern)).has_value();
}

bool ContainsText(std::string_view textIn, std::string_view parameter) {
  // Wildcards have no meaning here, and an empty parameter is found in every text.
  return text::ToUpper(textIn).find(text::ToUpper(parameter)) != std::string::npos;
}

}  // namespace wyrel
