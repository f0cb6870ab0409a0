#pragma once

#include "bot/bot.h"

namespace wyrel {

// The clock value t: minutes times 60 plus seconds, 0 to 3,599.
inline int ScriptClockValue(const Bot& bot) {
  return bot.script.scriptClockMinutes * 60 + bot.script.scriptClockSeconds;
}

}  // namespace wyrel
