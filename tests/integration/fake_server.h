// A small game server for the loopback tests and the sample run: it listens on 127.0.0.1,
// records what each connection sends and plays the same script on every connection.
#pragma once

#include <QObject>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scripted_peer.h"

namespace wyrel::fake {

class FakeGameServer {
 public:
  explicit FakeGameServer(std::vector<Step> script);
  ~FakeGameServer();

  // Listens on `port`, or with 0 on a free port in 20000..32000 (a profile holds its port in
  // 16 bits). False when no port could be taken.
  bool listen(int port = 0);
  int port() const;

  // What each connection has sent so far, in the order they came.
  std::vector<std::string> received() const;
  int connections() const { return static_cast<int>(peers_.size()); }
  int closedConnections() const;
  // Ends every connection from this side.
  void closeAll();

  std::function<void(int index, const std::string& bytes)> onReceived;
  std::function<void(int index)> onClosed;

 private:
  std::vector<Step> script_;
  QTcpServer server_;
  std::vector<std::unique_ptr<QTcpSocket>> sockets_;
  std::vector<std::unique_ptr<ScriptedPeer>> peers_;
};

}  // namespace wyrel::fake
