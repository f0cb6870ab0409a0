// (1:0), (1:1), (1:14)-(1:35), (1:84), (1:85): the name, species, gender, markings and colours
// of the triggering player.
#include "bot/bot.h"
#include "script/condition_rows.h"

namespace wyrel {

// The player of a speech (portrait) or look result event is the only one with looks; the row's
// own event (the moving avatar of event 15) counts too, with its colours. A row without a
// constant compares the text parameter.
bool EvaluatePlayer(const ConditionRow& row, const ConditionContext& c) {
  const std::string* field = PlayerFieldOf(TriggeringPlayerOf(c.bot.game, c.event), row.subject);
  if (field == nullptr && row.event != 0 && c.event == row.event) field = &c.bot.game.moveColors;
  if (field == nullptr) return false;
  std::string constant;
  if (!row.constant.empty()) {
    constant = row.constant;
  } else {
    const auto p = TextParameter(c.line);
    if (!p) return false;
    constant = *p;
  }
  return NamesEqual(constant, *field) != row.negated;
}

}  // namespace wyrel
