// Parameter forms and the triggering player shared by all conditions.
#include <vector>

#include "bot/game_state.h"
#include "script/condition_rows.h"
#include "script/evaluate_condition.h"
#include "script/events.h"
#include "text/text.h"

namespace wyrel {

// Takes everything from the first "{" to the last "}", so "{a}b}" gives "a}b". Empty braces give
// an empty string, which is not the same as nullopt.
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
  // The length takes in the closing brace: for "{12}" the reader is handed "12}".
  return text::ReadNumber(std::string_view(line).substr(open + 1, close - open));
}

// Reads x from the first pair of braces and y from the last, so a line with a single pair gives
// the same number twice.
std::optional<std::pair<double, double>> PositionParameter(const std::string& line) {
  const auto first = NumberParameter(line);
  if (!first) return std::nullopt;
  const auto open = line.rfind('{');
  const auto close = line.rfind('}');
  // Both braces exist once the first number was found, but a last "{" left unclosed, as in "{3}
  // {7", has no second number.
  if (close < open) return std::nullopt;
  return std::make_pair(*first,
                        text::ReadNumber(std::string_view(line).substr(open + 1, close - open)));
}

// The result points into `g` and must not outlive it. Only Speaker and Looked come with a look;
// the other players have just a name.
TriggeringPlayer TriggeringPlayerOf(const GameState& g, std::int16_t event) {
  const EventInfo* row = FindEvent(event);
  if (row == nullptr || !row->conditionsSeePlayer) return {};
  switch (row->player) {
    case EventPlayer::Speaker:
      return {&g.speakerName, &g.portraitColors, &g.portraitGender, &g.portraitSpecies,
              &g.portraitMarkings};
    case EventPlayer::Looked:
      return {&g.lookName, &g.lookColors, &g.lookGender, &g.lookSpecies, &g.lookMarkings};
    case EventPlayer::Arrived:
      return {&g.arrivedName};
    case EventPlayer::Stayed:
      return {&g.stayedName};
    case EventPlayer::Departed:
      return {&g.departedName};
    case EventPlayer::Actor:
      return {&g.actorName};
    case EventPlayer::Online:
      return {&g.onlineName};
    // These kinds end in the same empty result as an unknown event.
    case EventPlayer::None:
    case EventPlayer::OwnAvatar:
    case EventPlayer::CookieFirst:
    case EventPlayer::CookieSecond:
      break;
  }
  return {};
}

bool PortraitEvent(std::int16_t event) {
  const EventInfo* row = FindEvent(event);
  // Looked events carry a look too, but do not count here.
  return row != nullptr && row->conditionsSeePlayer && row->player == EventPlayer::Speaker;
}

}  // namespace wyrel
