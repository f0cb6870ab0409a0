#include "effects/execute_effect.h"

namespace wyrel {

void InstallWalkingEffects(EffectTable&) {}

}  // namespace wyrel
