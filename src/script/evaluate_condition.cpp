/*
 * Prepares a condition line and dispatches it by number. EvaluateCondition substitutes variables
 * in the caller's line, so the change outlives the call, then asks the handler from a table the
 * six groups fill once, on first use.
 */
#include "script/evaluate_condition.h"

#include "bot/bot.h"
#include "script/substitute_variables.h"
#include "text/text.h"

namespace wyrel {

const ConditionTable& Conditions() {
  static const ConditionTable table = [] {
    ConditionTable t{};
    InstallNameConditions(t);
    InstallLookConditions(t);
    InstallPortraitConditions(t);
    InstallPlaceConditions(t);
    InstallMovementConditions(t);
    InstallValueConditions(t);
    return t;
  }();
  return table;
}

bool EvaluateCondition(Bot& bot, std::string& line, std::int16_t n) {
  SubstituteInPlace(bot, line);
  // The sum is an int, so n = 32767 gives 32768 and is rejected rather than wrapping.
  const int k = n + 1;
  if (k < 1 || k > 135) return false;
  const ConditionFn fn = Conditions()[static_cast<std::size_t>(k)];
  if (fn == nullptr) return false;
  return fn(ConditionContext{bot, line, bot.script.currentEvent});
}

}  // namespace wyrel
