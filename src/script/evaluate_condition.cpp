/*
 * Substitution comes first because the row's evaluate function takes its parameters from the
 * finished text, through the context's reference to the line.
 */
#include "script/evaluate_condition.h"

#include "bot/bot.h"
#include "script/condition_table.h"
#include "script/substitute_variables.h"

namespace wyrel {

bool EvaluateCondition(Bot& bot, std::string& line, std::int16_t n) {
  SubstituteInPlace(bot, line);
  const ConditionRow* row = FindCondition(n);
  if (row == nullptr) return false;
  return row->evaluate(*row, ConditionContext{bot, line, bot.script.currentEvent});
}

}  // namespace wyrel
