#include "script/evaluate_condition.h"

namespace wyrel {

void InstallPortraitConditions(ConditionTable&) {}

}  // namespace wyrel
