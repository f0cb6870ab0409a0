// wyrel-sim's host: the world's listening socket on 127.0.0.1, the clock and the timer that
// drive the runner, the printed transcript, and the bot it starts with --bot.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/prompt.h"
#include "sim/runner.h"
#include "sim/scenario.h"

namespace wyrel::sim {

struct SimOptions {
  bool interactive = false;
  std::string as = "Tester";
  int port = 0;  // 0: a free one
  std::optional<std::string> botProfile;
  std::optional<std::string> botFolder;
  std::string botProgram;  // wyrel-headless, for --bot
  // Proxy mode: the bot starts this program (wyrel-sim itself) as its game client, from a
  // folder of the world's own, and the world plays the client's side through it.
  bool proxy = false;
  std::string selfProgram;
  std::optional<std::string> record;
  std::uint32_t seed = 1;
  bool quiet = false;
};

// Exit codes.
inline constexpr int kExitHeld = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

class SimHost {
 public:
  SimHost(const Scenario& scenario, SimOptions options, std::ostream& out);
  ~SimHost();
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  // Listens on loopback; false with the reason in `error`.
  bool listen(std::string& error);
  int port() const;
  // Prints where the world is and how to connect, starts the bot (--bot) and the prompt.
  void start();
  // Called once with the exit code when the run is over.
  std::function<void(int)> finished;

 private:
  class Connection;
  class ClientConnection;
  void accept();
  void acceptClient();
  bool prepareClientFolder(std::string& profile, std::string& error);
  void print(Millis at, Shown kind, const std::string& text);
  void say(const std::string& text);
  void reschedule();
  void typed(const std::string& line);
  void startBot();
  void wrapUp();
  void summary();
  Millis now() const { return clock_.elapsed(); }

  SimOptions options_;
  std::ostream& out_;
  Runner runner_;
  QTcpServer server_;
  QElapsedTimer clock_;
  QTimer timer_;
  QObject context_;
  std::unique_ptr<Connection> connection_;
  QTcpServer clientServer_;
  std::unique_ptr<QTemporaryDir> clientFolder_;
  std::string clientToken_;
  std::vector<std::unique_ptr<ClientConnection>> clients_;
  std::unique_ptr<Prompt> prompt_;
  std::unique_ptr<QProcess> bot_;
  std::optional<std::string> botTrouble_;
  bool wrapping_ = false;
};

}  // namespace wyrel::sim
