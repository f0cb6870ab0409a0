/*
 * Accepts loopback connections and gives each one a socket and a scripted peer at the same index
 * in two parallel lists. Events from a peer are passed on with that index to the optional
 * callbacks. Everything runs on the Qt event loop, so the owner has to keep it turning.
 */
#include "fake_server.h"

#include <QCoreApplication>
#include <random>

namespace wyrel::fake {

FakeGameServer::FakeGameServer(std::vector<Step> script) : script_(std::move(script)) {
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (server_.hasPendingConnections()) {
      QTcpSocket* socket = server_.nextPendingConnection();
      // Qt makes the server the parent of the socket; without this both the server and sockets_
      // would delete it.
      socket->setParent(nullptr);
      const int index = static_cast<int>(peers_.size());
      sockets_.emplace_back(socket);
      auto peer = std::make_unique<ScriptedPeer>(socket, script_);
      peer->onReceived = [this, index](const std::string& bytes) {
        if (onReceived) onReceived(index, bytes);
      };
      peer->onClosed = [this, index] {
        if (onClosed) onClosed(index);
      };
      peers_.push_back(std::move(peer));
      peers_.back()->start();
    }
  });
}

FakeGameServer::~FakeGameServer() {
  // The peers are destroyed before the sockets, and a socket can still emit signals while it is
  // being destroyed.
  for (auto& s : sockets_) s->blockSignals(true);
}

bool FakeGameServer::listen(int port) {
  if (port != 0) return server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
  std::random_device rd;
  std::mt19937 pick(rd());
  std::uniform_int_distribution<int> range(20000, 32000);
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (server_.listen(QHostAddress::LocalHost, static_cast<quint16>(range(pick)))) return true;
  }
  return false;
}

int FakeGameServer::port() const {
  return server_.serverPort();
}

std::vector<std::string> FakeGameServer::received() const {
  std::vector<std::string> out;
  for (const auto& p : peers_) out.push_back(p->received());
  return out;
}

int FakeGameServer::closedConnections() const {
  int n = 0;
  for (const auto& p : peers_) n += p->closed() ? 1 : 0;
  return n;
}

void FakeGameServer::closeAll() {
  for (auto& s : sockets_) s->disconnectFromHost();
}

}  // namespace wyrel::fake
