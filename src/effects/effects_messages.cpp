#include "effects/execute_effect.h"

namespace wyrel {

void InstallMessageEffects(EffectTable&) {}

}  // namespace wyrel
