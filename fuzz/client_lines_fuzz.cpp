// Proxy mode from the game client's side: its bytes, cut into receptions, through the session's
// splitter and the client line handling (the login, descriptions, the bot's own chat command)
// to the server, while the server's lines keep coming. Run: fuzz_client_lines [corpus folder]
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_bot.h"
#include "net/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wyrel;
  static const std::string script = fuzz::RichScript();
  FuzzedDataProvider in(data, size);
  fuzz::FuzzBot t;
  t.bot.profile.connectClient = 1;
  AttachSession(t.bot);
  t.bot.script.setScriptText(script);
  t.client.setState(SocketState::Listening);
  OnClientConnectionRequest(t.bot, 1);
  const bool serverFirst = in.ConsumeBool();
  if (serverFirst) {
    t.connectServer();
    OnServerConnected(t.bot);
  }
  while (in.remaining_bytes() > 0) {
    const bool fromServer = in.ConsumeIntegralInRange<int>(0, 7) == 0;
    const auto cut = in.ConsumeIntegralInRange<std::size_t>(1, 300);
    const std::string bytes = in.ConsumeBytesAsString(cut);
    if (fromServer) {
      t.server.deliver(bytes);
    } else {
      t.client.deliver(bytes);
    }
    // The server connection is made some time after the client spoke first.
    if (!t.server.connected() && in.ConsumeBool()) {
      t.connectServer();
      OnServerConnected(t.bot);
    }
    if (!t.client.connected()) {
      t.client.setState(SocketState::Listening);
      OnClientConnectionRequest(t.bot, 1);
    }
    t.server.sent.clear();
    t.client.sent.clear();
    t.shell.console.clear();
  }
  return 0;
}
