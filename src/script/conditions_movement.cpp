#include "script/evaluate_condition.h"

namespace wyrel {

void InstallMovementConditions(ConditionTable&) {}

}  // namespace wyrel
