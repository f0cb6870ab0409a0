#include "script/match_cause.h"
#include "bot/bot.h"
#include "script/events.h"
#include "script/run_script.h"
#include "script/substitute_variables.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel {

std::optional<long long> TimerPeriod(const std::string& line) {
  // The period is the first run of digits behind the blank that ends the prefix.
  const auto blank = line.find(' ', 4);
  if (blank == std::string::npos) return 0;
  std::size_t at = blank;
  while (at < line.size() && !text::IsDigit(line[at])) ++at;
  long long period = 0;
  for (; at < line.size() && text::IsDigit(line[at]); ++at) {
    period = period * 10 + (line[at] - '0');
    // Beyond the 32-bit range no division is made: such a period never matches.
    if (period > 2147483647LL) return std::nullopt;
  }
  return period;
}

bool TimerPeriodMatches(const std::string& line, int t) {
  const auto period = TimerPeriod(line);
  return period && *period > 0 && t % *period == 0;
}

bool MatchCause(Bot& bot, std::string& line, std::int16_t number, std::int16_t event) {
  SubstituteInPlace(bot, line);
  bot.script.currentEvent = event;
  if (event != event::kTimerTick) return event == EventOfCause(number);
  return TimerPeriodMatches(line, ScriptClockValue(bot));
}

void OnScriptTimer(Bot& bot) {
  if (bot.observer) bot.observer->scriptTick();
  auto& s = bot.script;
  if (++s.scriptClockSeconds >= 60) {
    s.scriptClockSeconds = 0;
    if (++s.scriptClockMinutes >= 60) s.scriptClockMinutes = 0;
  }
  RunScript(bot, event::kTimerTick);
  // Data file changes wait at most this long for the disk.
  bot.dataFiles.flush();
}

}  // namespace wyrel
