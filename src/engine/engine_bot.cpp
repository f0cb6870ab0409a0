/*
 * Pairs the trigger handler and outbox factories for Bot's constructor.
 */
#include "engine/engine_bot.h"

#include "effects/engine_handlers.h"
#include "net/outbox.h"

namespace wyrel {

BotParts EngineParts() {
  return {&MakeEngineHandlers, &MakeOutbox};
}

}  // namespace wyrel
