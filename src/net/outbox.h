// The session's outbox, which the engine hands every new bot (engine/engine_bot.h).
#pragma once

#include <memory>

namespace wyrel {

class Bot;
class Outbox;

std::unique_ptr<Outbox> MakeOutbox(Bot& bot);

}  // namespace wyrel
