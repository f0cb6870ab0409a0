#pragma once

#include <cstddef>
#include <string>

namespace wyrel {

// What the connection keeps between notifications.
struct SessionState {
  // The game client the bot started is running and ours to end (the window of the original
  // design): set when the client is started, cleared when it is ended.
  bool clientStarted = false;
  // The game server chosen in the configuration dialog's address and port boxes, for the
  // stand-alone connection; empty until the dialog (or a host) sets them, and then the dialog's
  // own first choice for the profile is used (StandAloneAddress, StandAlonePort).
  std::string selectedAddress;
  std::string selectedPort;
  // The unterminated tail of the last reception on each socket, completed by the next one.
  std::string serverTail;
  std::string clientTail;
};

// A peer that never sends a line feed cannot make the bot hold more than this per socket.
inline constexpr std::size_t kMaxLineTail = 64 * 1024;

}  // namespace wyrel
