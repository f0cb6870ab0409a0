// A field against the line's parameter: the message and the looked-at description (1:2)-(1:13),
// the current and previous map, the visitor list, the game's standard time (1:70)-(1:83), the
// last roll's amount, sides and total, the profile's owners and maps and the dream's name. None of
// them looks at the event: each reads its field as the last line left it.
#include "bot/bot.h"
#include "bot/bot_profile.h"
#include "script/condition_rows.h"

namespace wyrel {

bool EvaluateField(const ConditionRow& row, const ConditionContext& c) {
  bool holds = false;
  if (const std::string* field = SubjectText(c.bot, row.subject)) {
    if (!row.constant.empty()) {
      // The median is compared exactly.
      holds = *field == row.constant;
    } else {
      const auto p = TextParameter(c.line);
      if (!p) return false;
      switch (row.test) {
        case ConditionTest::Like:
          if (!IsNamePattern(*p)) return false;
          holds = NameLike(*field, *p);
          break;
        case ConditionTest::Contains:
          holds = ContainsText(*field, *p);
          break;
        case ConditionTest::InList:
          // A list's entries are separated by ", " and compared whole, untrimmed.
          holds = ListContains(*field, *p);
          break;
        default:
          holds = NamesEqual(*p, *field);
          break;
      }
    }
  } else {
    const auto n = NumberParameter(c.line);
    if (!n) return false;
    holds = Compare(row.test, *SubjectNumbersOf(c.bot, row.subject, false).x, *n);
  }
  return holds != row.negated;
}

}  // namespace wyrel
