/*
 * Listens on loopback and plays one scenario to each connection through a Session with a Runner of
 * its own. Socket bytes go to the runner, which answers through the Link calls, and a single-shot
 * timer wakes it when it is next due. The sessions share the server's clock. They are kept after
 * they close, so an index stays valid and received() and failures() still cover them.
 */
#include "sim/world_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <random>

#include "sim/runner.h"

namespace wyrel::sim {

class WorldServer::Session : public Link {
 public:
  Session(WorldServer& server, QTcpSocket* socket, int index)
      : server_(server),
        socket_(socket),
        runner_(server.scenario_, static_cast<std::uint32_t>(index + 1)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] {
      runner_.tick(now());
      reschedule();
    });
    // What the bot sends before the session has begun waits in the socket: a bot sends its
    // login as soon as it is connected, and on Windows that can be read before the turn below.
    QObject::connect(socket_, &QTcpSocket::readyRead, &context_, [this, index] {
      if (begun_) take(index);
    });
    QObject::connect(socket_, &QTcpSocket::disconnected, &context_, [this, index] {
      if (closed_) return;
      closed_ = true;
      // close() sets closing_, so the runner is not told of an end it asked for itself. closeNow()
      // leaves the flag alone, and the runner hears of that end.
      if (!closing_) runner_.closed(now());
      timer_.stop();
      if (server_.onClosed) server_.onClosed(index);
    });
    // Begun on the next turn of the loop, when the server has taken the session in: a raw
    // world may end it at once.
    QTimer::singleShot(0, &context_, [this, index] {
      runner_.start(now());
      runner_.connected(this, now());
      begun_ = true;
      // Bytes that came before begun_ was set had their readyRead passed over, and it is not
      // raised again for them, so they are taken here.
      if (socket_->bytesAvailable() > 0) {
        take(index);
      } else {
        reschedule();
      }
    });
  }
  ~Session() override {
    // abort() can emit disconnected, which would call the runner and onClosed from a session being
    // destroyed.
    socket_->blockSignals(true);
    socket_->abort();
    delete socket_;
  }

  void send(const std::string& bytes) override {
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket_->flush();
  }
  void close() override {
    closing_ = true;
    socket_->disconnectFromHost();
  }
  void closeNow() {
    if (!closed_) socket_->disconnectFromHost();
  }

  bool closed() const { return closed_; }
  const Runner& runner() const { return runner_; }

 private:
  Millis now() const { return server_.clock_.elapsed(); }
  void take(int index) {
    const QByteArray data = socket_->readAll();
    const std::string bytes(data.constData(), static_cast<std::size_t>(data.size()));
    // The listener sees the bytes before the runner acts on them.
    if (server_.onReceived) server_.onReceived(index, bytes);
    runner_.received(bytes, now());
    reschedule();
  }
  void reschedule() {
    const auto wake = runner_.nextWake();
    if (!wake) {
      timer_.stop();
      return;
    }
    // A wake already past becomes 0: due at 1500, a clock at 1620 gives 0 and one at 1200 gives
    // 300.
    timer_.start(static_cast<int>(std::max<Millis>(0, *wake - now())));
  }

  WorldServer& server_;
  QTcpSocket* socket_;
  Runner runner_;
  QTimer timer_;
  QObject context_;
  bool begun_ = false;
  bool closing_ = false;
  bool closed_ = false;
};

WorldServer::WorldServer(const std::vector<std::string>& scenario) {
  ScenarioError error;
  if (auto parsed = ParseScenario(scenario, error)) {
    scenario_ = std::move(*parsed);
  } else {
    error_ = "line " + std::to_string(error.line) + ": " + error.message;
  }
  clock_.start();
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      // The session deletes its socket itself, so the server must not stay its parent.
      socket->setParent(nullptr);
      const int index = static_cast<int>(sessions_.size());
      sessions_.push_back(std::make_unique<Session>(*this, socket, index));
    }
  });
}

// Defined here, where Session is complete, as unique_ptr needs that to delete it.
WorldServer::~WorldServer() = default;

bool WorldServer::listen(int port) {
  // A world that cannot play its scenario takes no bot in.
  if (!error_.empty()) return false;
  if (port != 0) return server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<int> range(20000, 32000);
  // A taken port makes listen() fail and another is drawn, up to 200 times.
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (server_.listen(QHostAddress::LocalHost, static_cast<quint16>(range(pick)))) return true;
  }
  return false;
}

int WorldServer::port() const {
  return server_.serverPort();
}

std::vector<std::string> WorldServer::received() const {
  std::vector<std::string> out;
  for (const auto& s : sessions_) out.push_back(s->runner().bytes());
  return out;
}

int WorldServer::closedConnections() const {
  int n = 0;
  for (const auto& s : sessions_) n += s->closed() ? 1 : 0;
  return n;
}

std::vector<std::string> WorldServer::failures() const {
  std::vector<std::string> out;
  for (const auto& s : sessions_) {
    for (const auto& f : s->runner().failures()) {
      out.push_back(s->runner().where(f.line) + ": " + f.expected +
                    (f.why.empty() ? "" : " (" + f.why + ")"));
    }
  }
  return out;
}

void WorldServer::closeAll() {
  // Unsent bytes still go out first, so a session may count as open when this returns.
  for (auto& s : sessions_) s->closeNow();
}

}  // namespace wyrel::sim
