/*
 * Runs a script for one event in a single pass over its lines, reading each line afresh. A
 * matching cause opens a block: its conditions are counted first, and if all of them hold, the
 * effects run until the next cause line. Matching and line reading are shared helpers, while
 * conditions and effects go to the bot's handlers.
 */
#include "reference_runner.h"

#include <string>
#include <vector>

#include "bot/bot.h"
#include "script/match_cause.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel::test {

void ReferenceRunScript(Bot& bot, std::int16_t event) {
  ReferenceRunScript(bot, event, bot.script.scriptText());
}

void ReferenceRunScript(Bot& bot, std::int16_t event, const std::string& scriptText) {
  // The run keeps its own copy: a script replaced while an effect runs takes effect next time.
  std::vector<std::string> lines = text::SplitCrLf(scriptText);
  // U is the index of the last line. The condition and effect loops stop before it, so that line
  // is never run as either.
  const long long U = static_cast<long long>(lines.size()) - 1;
  if (U < 1) return;
  if (text::ToUpper(lines[0]) != "WSPK 01.00 WYREL") return;
  std::int16_t& currentEvent = bot.script.currentEvent;

  for (long long i = 1; i <= U; ++i) {
    if (IsFooter(lines[static_cast<std::size_t>(i)])) return;
    currentEvent = -1;
    std::string& cause = lines[static_cast<std::size_t>(i)];
    cause = text::TrimBlanks(cause);
    const auto head = ReadCauseScanLine(cause);
    if (!head || head->category != 0) continue;
    if (!MatchCause(bot, cause, head->number, event)) continue;

    int conditions = 0, held = 0;
    long long j = i + 1;
    for (; j < U; ++j) {
      std::string& line = lines[static_cast<std::size_t>(j)];
      line = text::TrimBlanks(line);
      if (line.empty() || line[0] != '(') continue;
      // What cannot be a trigger line is skipped; then the category decides, and a category-1
      // line whose number cannot be read is skipped.
      if (line.size() < 2 || !text::IsDigit(line[1]) || line.find(')', 3) == std::string::npos) {
        continue;
      }
      if (line[1] != '1') break;
      const auto cond = ReadTriggerLine(line);
      if (!cond) continue;
      ++conditions;
      // Every condition is evaluated, even after one has failed, so the handlers see all the
      // calls.
      if (bot.handlers->evaluateCondition(line, cond->number)) ++held;
    }
    // A cause without conditions passes, as 0 equals 0.
    if (conditions != held) continue;

    for (long long k = j; k < U; ++k) {
      std::string& line = lines[static_cast<std::size_t>(k)];
      if (line.empty()) continue;
      line = text::TrimBlanks(line);
      if (line.empty() || line[0] != '(') continue;
      const EffectScanLine effect = ReadEffectScanLine(line);
      if (effect.category == 0) {
        // The outer loop's increment then lands on line k, the next cause.
        i = k - 1;
        break;
      }
      if (effect.category == 5) {
        bot.handlers->executeEffect(line, effect.number);
        i = k;
      }
    }
  }
}

}  // namespace wyrel::test
