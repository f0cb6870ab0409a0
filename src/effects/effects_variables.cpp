#include "effects/execute_effect.h"

namespace wyrel {

void InstallVariableEffects(EffectTable&) {}

}  // namespace wyrel
