// Stands in for the session's Disconnect until the session lands in this build: a weak
// definition, so the real one replaces it without a clash once it is linked.
#include "bot/bot.h"
#include "net/session.h"

namespace wyrel {

__attribute__((weak)) void Disconnect(Bot& bot) {
  bot.sckServer->close();
}

}  // namespace wyrel
