// Feeds server input, split at line feeds, to the line parser of a fresh bot whose script
// reacts to every event. Run: fuzz_server_lines [corpus folder]
#include <cstddef>
#include <cstdint>
#include <string>

#include "bot/bot.h"
#include "engine/engine_bot.h"
#include "net/apply_events.h"
#include "net/server_line.h"
#include "script/events.h"
#include "script/trigger_line.h"
#include "testing/platform_doubles.h"
#include "text/text.h"

namespace {

std::string EveryEventScript() {
  std::string script = "WSPK 01.00 Wyrel\r\n";
  for (const auto& row : wyrel::kEvents) {
    if (row.number == wyrel::event::kTimerTick) continue;
    script += "(0:" + wyrel::text::Decimal(wyrel::CauseOfEvent(row.number)) +
              ") event\r\n(5:0) effect\r\n";
  }
  return script + "*Endtriggers* 9999 *Endtriggers*\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string script = EveryEventScript();
  wyrel::EngineBot bot;
  // No effect runs, so that nothing leaves the process; the parser still sees every event.
  wyrel::doubles::CountingHandlers handlers;
  bot.handlers = &handlers;
  bot.script.setScriptText(script);
  bot.game.wyrelName = "Tess";
  bot.game.wyrelColors = "#SAAAAAAAA";
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t from = 0;
  while (from <= input.size()) {
    auto end = input.find('\n', from);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(from, end - from);
    // No line means more events than the parser has room for.
    if (wyrel::ParseServerLine(line).overflowed()) __builtin_trap();
    wyrel::HandleServerLine(bot, line);
    // Other parts index these by the first element.
    if (bot.game.diceValues.empty() || bot.game.dreamPositions.empty()) __builtin_trap();
    from = end + 1;
  }
  return 0;
}
