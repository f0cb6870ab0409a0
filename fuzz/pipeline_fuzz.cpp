// The whole road of the server's bytes: cut into receptions of the fuzzer's sizes, through the
// session's line splitter, the parser and the events, into a script that runs real conditions
// and effects (data files in the bot's own temporary folder), out as sends. The timers tick in
// between. Run: fuzz_pipeline [corpus folder]
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "effects/walker.h"
#include "fuzz_bot.h"
#include "net/connect.h"
#include "net/session.h"
#include "script/match_cause.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wyrel;
  static const std::string script = fuzz::RichScript();
  FuzzedDataProvider in(data, size);
  fuzz::FuzzBot t;
  t.bot.profile.connectClient = in.ConsumeBool() ? 1 : 0;
  AttachSession(t.bot);
  t.bot.script.setScriptText(script);
  if (t.bot.profile.connectClient == 1) {
    t.client.setState(SocketState::Connected);
  }
  t.connectServer();
  OnServerConnected(t.bot);
  while (in.remaining_bytes() > 0) {
    const auto cut = in.ConsumeIntegralInRange<std::size_t>(1, 300);
    const std::string bytes = in.ConsumeBytesAsString(cut);
    t.server.deliver(bytes);
    const auto ticks = in.ConsumeIntegralInRange<int>(0, 3);
    for (int k = 0; k < ticks; ++k) {
      if (t.bot.tmrScript->enabled()) OnScriptTimer(t.bot);
      if (t.bot.tmrMove->enabled()) OnMoveTimer(t.bot);
    }
    if (t.bot.tmrReconnect->enabled()) OnReconnectTimer(t.bot);
    // A script that left the game comes back, so that the rest of the input is still read.
    if (!t.server.connected()) {
      t.connectServer();
      OnServerConnected(t.bot);
    }
    t.server.sent.clear();
    t.client.sent.clear();
    t.shell.console.clear();
  }
  return 0;
}
