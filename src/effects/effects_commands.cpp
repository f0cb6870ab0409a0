#include "effects/execute_effect.h"

namespace wyrel {

void InstallCommandEffects(EffectTable&) {}

}  // namespace wyrel
