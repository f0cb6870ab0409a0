// The Qt platform of one bot in one piece: the server and client sockets, the programs it
// starts, its three timers and the system clock. Every Qt host installs it the same way.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "qt/qt_processes.h"
#include "qt/qt_socket.h"
#include "qt/qt_timer.h"

namespace wyrel {
class Bot;
}

namespace wyrel::qt {

class Platform {
 public:
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Points the bot's sockets, processes, timers and clock at this platform's. The timers tick
  // the bot's own procedures (the script timer, walking, the reconnect delay) and start as the
  // bot's timers stood. The bot keeps its shell: the host's window or console is that.
  void Install(Bot& bot);

  QtSocket sckServer{"sckServer"};
  QtSocket sckClient{"sckClient"};
  QtProcesses processes;
  SystemClock clock;
  std::unique_ptr<QtTimer> tmrScript;
  std::unique_ptr<QtTimer> tmrMove;
  std::unique_ptr<QtTimer> tmrReconnect;
};

}  // namespace wyrel::qt
