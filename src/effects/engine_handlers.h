// The engine's own trigger handlers: conditions from the condition table, effects from the
// effect table.
#pragma once

#include <memory>

namespace wyrel {

class Bot;
class TriggerHandlers;

std::unique_ptr<TriggerHandlers> MakeEngineHandlers(Bot& bot);

}  // namespace wyrel
