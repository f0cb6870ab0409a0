#include "qt/platform.h"

#include "bot/bot.h"
#include "effects/walker.h"
#include "net/connect.h"
#include "script/match_cause.h"

namespace wyrel::qt {

Platform::Platform() = default;
Platform::~Platform() = default;

void Platform::Install(Bot& bot) {
  bot.sckServer = &sckServer;
  bot.sckClient = &sckClient;
  bot.processes = &processes;
  bot.clock = &clock;
  // The client slot is for the game client the bot started (proxy mode).
  sckClient.expectedPeer = [this] { return static_cast<long long>(processes.processId()); };
  sckClient.warn = [&bot](const std::string& message) { bot.Log(message); };
  // Each timer takes over the interval and the state of the one it replaces.
  auto replace = [&bot](std::unique_ptr<QtTimer>& timer, Timer*& slot, void (*tick)(Bot&)) {
    timer =
        std::make_unique<QtTimer>(slot->interval(), slot->enabled(), [&bot, tick] { tick(bot); });
    slot = timer.get();
  };
  replace(tmrScript, bot.tmrScript, OnScriptTimer);
  replace(tmrMove, bot.tmrMove, OnMoveTimer);
  replace(tmrReconnect, bot.tmrReconnect, OnReconnectTimer);
}

}  // namespace wyrel::qt
