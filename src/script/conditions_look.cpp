#include "script/evaluate_condition.h"

namespace wyrel {

void InstallLookConditions(ConditionTable&) {}

}  // namespace wyrel
