// The world for many connections in one process: each connection that comes in plays the
// scenario afresh. The loopback tests run their game server so, on wyrel-sim's own world.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/scenario.h"

namespace wyrel::sim {

class WorldServer {
 public:
  // Scenario lines, as in a file; a bad line is kept in error() and the world plays nothing.
  explicit WorldServer(const std::vector<std::string>& scenario);
  ~WorldServer();
  WorldServer(const WorldServer&) = delete;
  WorldServer& operator=(const WorldServer&) = delete;

  const std::string& error() const { return error_; }
  // On 127.0.0.1: `port`, or with 0 a free one in 20000..32000. False also when the scenario
  // has a bad line.
  bool listen(int port = 0);
  int port() const;

  // What each connection has sent so far, in the order they came.
  std::vector<std::string> received() const;
  int connections() const { return static_cast<int>(sessions_.size()); }
  int closedConnections() const;
  // Every expectation of every connection that failed so far, as wyrel-sim reports it.
  std::vector<std::string> failures() const;
  // Ends every connection from this side.
  void closeAll();

  std::function<void(int index, const std::string& bytes)> onReceived;
  std::function<void(int index)> onClosed;

 private:
  class Session;
  Scenario scenario_;
  std::string error_;
  QTcpServer server_;
  QElapsedTimer clock_;
  std::vector<std::unique_ptr<Session>> sessions_;
};

}  // namespace wyrel::sim
