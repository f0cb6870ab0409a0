// Cause matching and the one-second script timer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bot/bot.h"

namespace wyrel {

// Decides whether one cause line answers the event; replaces the line by its substituted text
// and sets currentEvent to the event.
bool MatchCause(Bot& bot, std::string& line, std::int16_t number, std::int16_t event);

// The one-second script timer: advances the clock and raises the timer event 46.
void OnScriptTimer(Bot& bot);

// The clock value t: minutes times 60 plus seconds, 0 to 3,599.
inline int ScriptClockValue(const Bot& bot) {
  return bot.script.scriptClockMinutes * 60 + bot.script.scriptClockSeconds;
}

// The timer period of a (substituted) cause line: 0 for a line without one, nullopt for one too
// large for a 32-bit division (it never matches).
std::optional<long long> TimerPeriod(const std::string& line);

// The timer event's rule for one (substituted) cause line at clock value t.
bool TimerPeriodMatches(const std::string& line, int t);

}  // namespace wyrel
