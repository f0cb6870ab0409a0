#include "script/evaluate_condition.h"

namespace wyrel {

void InstallPlaceConditions(ConditionTable&) {}

}  // namespace wyrel
