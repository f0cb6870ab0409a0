// The trigger runner and cause matching.
#pragma once

#include <cstdint>
#include <string>

namespace wyrel {

class Bot;

// Runs the script for one event: every trigger whose cause matches and whose conditions all
// hold has its effects executed, in script order.
void RunScript(Bot& bot, std::int16_t event);

// Decides whether one cause line answers the event; replaces the line by its substituted text
// and sets currentEvent to the event.
bool MatchCause(Bot& bot, std::string& line, std::int16_t number, std::int16_t event);

// The one-second script timer: advances the clock and raises the timer event 46.
void TmrScriptTick(Bot& bot);

// The timer event's rule for one (substituted) cause line at clock value t.
bool TimerPeriodMatches(const std::string& line, int t);

}  // namespace wyrel
