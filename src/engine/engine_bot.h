// The engine assembled: a bot with the engine's own trigger handlers (the condition and effect
// tables) and outbox (the session's writers to each peer and its connect, disconnect and
// reconnect). The bot's
// folder sits below the code of both, so they are handed to it from here, the top of the engine.
#pragma once

#include "bot/bot.h"

namespace wyrel {

BotParts EngineParts();

// What every host and test starts from; the doubles and the hosts plug their platform into it.
class EngineBot : public Bot {
 public:
  EngineBot() : Bot(EngineParts()) {}
};

}  // namespace wyrel
