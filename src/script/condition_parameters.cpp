// Parameter forms, the triggering player and the text comparisons shared by all conditions.
#include <vector>

#include "net/game_state.h"
#include "script/evaluate_condition.h"
#include "text/text.h"

namespace wyrel {

namespace {
// The first "{" is searched from the seventh character: the prefix (1:n) holds no brace.
constexpr std::size_t kFirstBraceFrom = 6;

std::string Folded(std::string_view s) {
  return text::ToUpper(text::ReplaceAll(s, "|", " "));
}
}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  return Folded(a) == Folded(b);
}

namespace {
struct PatternToken {
  enum Kind { Literal, AnyOne, AnyRun, Digit, List, Empty };
  PatternToken(Kind k, char c = 0) : kind(k), literal(c) {}
  Kind kind;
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

bool PatternMatch(std::string_view s, std::string_view pattern) {
  const auto tokens = ParsePattern(std::string(pattern));
  if (!tokens) return false;
  // reach[i] : the first i characters can be matched by the tokens seen so far.
  std::vector<char> reach(s.size() + 1, 0), next(s.size() + 1, 0);
  reach[0] = 1;
  for (const auto& t : *tokens) {
    std::fill(next.begin(), next.end(), 0);
    if (t.kind == PatternToken::AnyRun) {
      bool any = false;
      for (std::size_t i = 0; i <= s.size(); ++i) {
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
  return PatternMatch(Folded(textIn), Folded(patternIn));
}

bool IsNamePattern(std::string_view pattern) {
  return ParsePattern(std::string(pattern)).has_value();
}

bool ContainsText(std::string_view textIn, std::string_view parameter) {
  return text::ToUpper(textIn).find(text::ToUpper(parameter)) != std::string::npos;
}

std::optional<std::string> TextParameter(const std::string& line) {
  const auto open = line.find('{', kFirstBraceFrom);
  const auto close = line.rfind('}');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

std::optional<double> NumberParameter(const std::string& line) {
  const auto open = line.find('{', kFirstBraceFrom);
  if (open == std::string::npos) return std::nullopt;
  const auto close = line.find('}', open);
  if (close == std::string::npos) return std::nullopt;
  return text::ReadNumber(std::string_view(line).substr(open + 1, close - open));
}

std::optional<std::pair<double, double>> PositionParameter(const std::string& line) {
  const auto first = NumberParameter(line);
  if (!first) return std::nullopt;
  const auto open = line.rfind('{');
  const auto close = line.rfind('}');
  if (close < open) return std::nullopt;
  return std::make_pair(*first,
                        text::ReadNumber(std::string_view(line).substr(open + 1, close - open)));
}

TriggeringPlayer TriggeringPlayerOf(const GameState& g, std::int16_t event) {
  switch (event) {
    case 4:
    case 5:
    case 7:
    case 11:
      return {&g.speakerName, &g.portraitColors, &g.portraitGender, &g.portraitSpecies,
              &g.portraitMarkings};
    case 13:
      return {&g.lookName, &g.lookColors, &g.lookGender, &g.lookSpecies, &g.lookMarkings};
    case 21:
      return {&g.arrivedName};
    case 22:
      return {&g.stayedName};
    case 23:
      return {&g.departedName};
    // Every event that carries its player in actorName names it here, as substitution does.
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 44:
    case 45:
      return {&g.actorName};
    case 36:
    case 37:
      return {&g.onlineName};
    default:
      return {};
  }
}

}  // namespace wyrel
