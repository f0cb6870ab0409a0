// (1:36)-(1:69): the special portrait's code letter and the look description's badge letter.
#include "bot/bot.h"
#include "script/condition_rows.h"

namespace wyrel {

// The code of a speech event, or the badge on the row's own look event (the result, 13, or
// the description, 14).
bool EvaluatePortrait(const ConditionRow& row, const ConditionContext& c) {
  const GameState& g = c.bot.game;
  const std::string* code = nullptr;
  if (PortraitEvent(c.event)) {
    code = &g.portraitCode;
  } else if (c.event == row.event) {
    code = &g.lookBadge;
  }
  if (code == nullptr) return false;
  bool holds = false;
  switch (row.test) {
    case ConditionTest::NotEmpty:
      holds = !code->empty();
      break;
    case ConditionTest::IsI:
      holds = NamesEqual(*code, "i");
      break;
    default:
      holds = code->size() == 1 && row.constant.find((*code)[0]) != std::string_view::npos;
      break;
  }
  return holds != row.negated;
}

}  // namespace wyrel
