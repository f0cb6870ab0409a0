// How the parsers raise an event: noted in the trace, so transcripts show every event, then
// handed to the script.
#pragma once

#include <cstdint>

#include "bot/bot.h"
#include "script/modScript.h"
#include "text/text.h"

namespace wyrel {

inline void RaiseEvent(Bot& bot, std::int16_t event) {
  bot.Trace("event " + text::Decimal(event));
  RunScript(bot, event);
}

}  // namespace wyrel
