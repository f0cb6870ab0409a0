#include "script/evaluate_condition.h"

namespace wyrel {

void InstallValueConditions(ConditionTable&) {}

}  // namespace wyrel
