// Positions: (1:86)-(1:99), where the last moving avatar came from and went to, and the
// positions and number of a DragonSpeak trigger set off by the bot (event 38) or another player
// (event 39); (1:133), (1:134), the dream's position as the parser stores it (x not halved).
#include "bot/bot.h"
#include "script/condition_rows.h"
#include "script/events.h"

namespace wyrel {

namespace {
bool TriggerSubject(Subject s) {
  return s == Subject::TriggerFrom || s == Subject::TriggerInto || s == Subject::TriggerNumber ||
         s == Subject::TriggerAt;
}
}  // namespace

bool EvaluateMove(const ConditionRow& row, const ConditionContext& c) {
  // The trigger rows answer only events 38 and 39, which choose whose fields they read.
  const bool other = c.event == event::kPlayerTrigger;
  if (TriggerSubject(row.subject) && !other && c.event != event::kBotTrigger) return false;
  const SubjectNumbers v = SubjectNumbersOf(c.bot, row.subject, other);
  bool holds = false;
  if (row.form == ConditionForm::Number) {
    const auto n = NumberParameter(c.line);
    if (!n) return false;
    holds = static_cast<double>(*v.x) == *n;
  } else {
    const auto p = PositionParameter(c.line);
    if (!p) return false;
    holds = static_cast<double>(*v.x) == p->first && static_cast<double>(*v.y) == p->second;
  }
  return holds != row.negated;
}

}  // namespace wyrel
