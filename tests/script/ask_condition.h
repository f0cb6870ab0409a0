// Asks one condition line as the runner would during `event`.
#pragma once

#include <cstdint>
#include <string>

#include "bot/bot.h"
#include "script/evaluate_condition.h"

namespace wyrel {

inline bool Ask(Bot& bot, std::int16_t event, std::string line) {
  bot.script.currentEvent = event;
  const auto n = static_cast<std::int16_t>(std::stoi(line.substr(3)));
  return EvaluateCondition(bot, line, n);
}

}  // namespace wyrel
