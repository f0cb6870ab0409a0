#include "effects/execute_effect.h"

namespace wyrel {

void InstallConnectionEffects(EffectTable&) {}

}  // namespace wyrel
