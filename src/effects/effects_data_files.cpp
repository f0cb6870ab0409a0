#include "effects/execute_effect.h"

namespace wyrel {

void InstallDataFileEffects(EffectTable&) {}

}  // namespace wyrel
