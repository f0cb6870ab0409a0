// Parameter forms and the triggering player shared by all conditions.
#include <vector>

#include "bot/game_state.h"
#include "script/evaluate_condition.h"
#include "text/text.h"

namespace wyrel {

namespace {
// The first "{" is searched from the seventh character: the prefix (1:n) holds no brace.
constexpr std::size_t kFirstBraceFrom = 6;
}  // namespace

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
