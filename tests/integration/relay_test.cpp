// The proxy on real loopback sockets when a peer does not keep up: a game client that stops
// reading during a flood, and a game client that talks before the server connection is open.
#include <gtest/gtest.h>

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "bot/bot.h"
#include "doubles.h"
#include "engine/engine_bot.h"
#include "net/session.h"
#include "qt/qt_socket.h"
#include "qt_wait.h"

namespace wyrel {
namespace {

using test::Settle;
using test::WaitFor;

// Line `i` of a flood: numbered, 80 bytes with its line feed, and of no form the parser acts on.
std::string FloodLine(int i) {
  char head[16];
  std::snprintf(head, sizeof head, "~%07d ", i);
  std::string line = head;
  line.resize(79, 'f');
  return line + '\n';
}

// Checks that the lines arrive whole, numbered 0, 1, 2, ... with nothing missing.
struct InOrder {
  void add(const QByteArray& bytes) {
    rest.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::size_t start = 0;
    for (std::size_t lf; (lf = rest.find('\n', start)) != std::string::npos; start = lf + 1) {
      if (rest.compare(start, lf + 1 - start, FloodLine(count)) != 0) ++wrong;
      ++count;
    }
    rest.erase(0, start);
  }
  int count = 0;
  int wrong = 0;
  std::string rest;
};

// A server socket whose connection attempt waits until the test lets it go on, so that the
// game client can talk while it is still being made.
class HeldBackSocket : public Socket {
 public:
  explicit HeldBackSocket(Socket& real) : real_(real) {}
  SocketState state() const override { return waiting_ ? SocketState::Connecting : real_.state(); }
  void setLocalPort(int port) override { real_.setLocalPort(port); }
  int localPort() const override { return real_.localPort(); }
  bool listen() override { return real_.listen(); }
  void accept(long id) override { real_.accept(id); }
  void connect(const std::string& host, int port) override {
    waiting_ = true;
    host_ = host;
    port_ = port;
  }
  void send(const std::string& bytes) override { real_.send(bytes); }
  std::size_t receive(std::string& into) override { return real_.receive(into); }
  void close() override {
    waiting_ = false;
    real_.close();
  }
  std::size_t bytesToWrite() const override { return real_.bytesToWrite(); }
  void setReading(bool reading) override { real_.setReading(reading); }
  void notifyAgain() override { real_.notifyAgain(); }

  // Goes on with the attempt, to `port` when given.
  void letGo(int port = 0) {
    waiting_ = false;
    real_.setListener(listener());
    real_.connect(host_, port != 0 ? port : port_);
  }

 private:
  Socket& real_;
  bool waiting_ = false;
  std::string host_;
  int port_ = 0;
};

// Notes the most that ever waited for the game client, after everything the session did.
class Watch : public SocketListener {
 public:
  Watch(SocketListener* session, const Socket& client, std::size_t& most)
      : session_(session), client_(client), most_(most) {}
  void onConnectionRequest(long id) override { session_->onConnectionRequest(id); }
  void onConnect() override { session_->onConnect(); }
  void onDataArrival() override {
    session_->onDataArrival();
    note();
  }
  void onBytesWritten() override {
    session_->onBytesWritten();
    note();
  }
  void onClose() override { session_->onClose(); }
  void onError(int number, const std::string& description, long code,
               const std::string& source) override {
    session_->onError(number, description, code, source);
  }

 private:
  void note() { most_ = std::max(most_, client_.bytesToWrite()); }
  SocketListener* session_;
  const Socket& client_;
  std::size_t& most_;
};

// The bot as a proxy between a game server and a game client that are both plain sockets of
// the test.
struct Relay {
  Relay() {
    doubles::Install(
        bot, {.sckServer = &server, .sckClient = &clientSocket, .shell = &shell, .clock = &clock},
        folder.path());
    bot.profile.connectClient = 1;
    bot.settings.serverAddresses = {"127.0.0.1"};
    for (int port = 20000 + static_cast<int>(QCoreApplication::applicationPid() % 5000);
         !game.isListening() && port < 32000; port += 11) {
      game.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
    }
    EXPECT_TRUE(game.isListening());
    bot.profile.port = static_cast<std::int16_t>(game.serverPort());
    QObject::connect(&game, &QTcpServer::newConnection, &game,
                     [this] { gameSide.reset(game.nextPendingConnection()); });
    AttachSession(bot);
    serverWatch = std::make_unique<Watch>(serverSocket.listener(), clientSocket, mostWaiting);
    clientWatch = std::make_unique<Watch>(clientSocket.listener(), clientSocket, mostWaiting);
    serverSocket.setListener(serverWatch.get());
    clientSocket.setListener(clientWatch.get());
  }
  ~Relay() {
    bot.script.setScriptText("");
    Disconnect(bot);
    Settle(50);
  }

  // The game client connects to the bot, which connects the server for it.
  void clientConnects() {
    int port = 0;
    for (port = 33000 + static_cast<int>(QCoreApplication::applicationPid() % 5000); port < 60000;
         port += 13) {
      bot.sckClient->setLocalPort(port);
      if (bot.sckClient->listen()) break;
    }
    player.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  }

  // The server connection waits for letGo() until this is called.
  HeldBackSocket& holdServerConnection() {
    bot.sckServer = &heldBack;
    AttachSession(bot);
    return heldBack;
  }

  qt::QtSocket serverSocket{"sckServer"};
  qt::QtSocket clientSocket{"sckClient"};
  HeldBackSocket heldBack{serverSocket};
  Socket& server = serverSocket;
  EngineBot bot;
  test::ScriptedShell shell;
  test::FixedClock clock;
  test::TempFolder folder;
  QTcpServer game;
  std::unique_ptr<QTcpSocket> gameSide;
  QTcpSocket player;
  std::size_t mostWaiting = 0;
  std::unique_ptr<Watch> serverWatch, clientWatch;
};

TEST(Relay, AClientThatStopsReadingHoldsTheFloodBackAndStillGetsEveryLineInOrder) {
  Relay t;
  const std::size_t bound = t.bot.settings.backlogBytes;
  ASSERT_EQ(bound, 1024u * 1024u);
  t.clientConnects();
  ASSERT_TRUE(WaitFor([&] { return t.gameSide && t.bot.sckServer->connected(); }));
  // The game client reads nothing for now, and Qt takes little for it from the network.
  t.player.setReadBufferSize(16 * 1024);

  constexpr int kLines = 300000;  // 24 MB, far past the bound and what the network holds
  std::string flood;
  flood.reserve(kLines * 80u);
  for (int i = 0; i < kLines; ++i) flood += FloodLine(i);
  t.gameSide->write(flood.data(), static_cast<qint64>(flood.size()));

  ASSERT_TRUE(WaitFor([&] { return t.bot.session.server.paused; }));
  Settle(300);
  EXPECT_TRUE(t.bot.session.server.paused);
  EXPECT_GT(t.gameSide->bytesToWrite(), 0) << "the server has to wait for the client";
  EXPECT_GT(t.mostWaiting, bound);
  EXPECT_LE(t.mostWaiting, bound + qt::QtSocket::kReadBufferSize);

  // Now the client reads everything.
  InOrder got;
  QObject::connect(&t.player, &QTcpSocket::readyRead, &t.player,
                   [&] { got.add(t.player.readAll()); });
  got.add(t.player.readAll());
  ASSERT_TRUE(WaitFor([&] { return got.count == kLines; }, 60000)) << got.count;
  EXPECT_EQ(got.wrong, 0);
  EXPECT_TRUE(got.rest.empty());
  EXPECT_LE(t.mostWaiting, bound + qt::QtSocket::kReadBufferSize)
      << "the bot never held more than the bound and one reception for the client";
  EXPECT_FALSE(t.bot.session.server.paused);
}

TEST(Relay, LinesTheClientSendsBeforeTheServerIsConnectedAllArriveInOrder) {
  Relay t;
  HeldBackSocket& held = t.holdServerConnection();
  t.clientConnects();
  ASSERT_TRUE(WaitFor([&] { return t.bot.sckClient->connected(); }));
  ASSERT_EQ(held.state(), SocketState::Connecting);

  constexpr int kLines = 20000;  // more than the bound: the rest waits in the network
  std::string lines;
  for (int i = 0; i < kLines; ++i) lines += FloodLine(i);
  t.player.write(lines.data(), static_cast<qint64>(lines.size()));
  ASSERT_TRUE(WaitFor([&] { return t.bot.session.client.paused; }));
  EXPECT_LE(t.bot.session.client.held.size(),
            t.bot.settings.backlogBytes + qt::QtSocket::kReadBufferSize);

  held.letGo();
  InOrder got;
  ASSERT_TRUE(WaitFor([&] {
    if (t.gameSide) got.add(t.gameSide->readAll());
    return got.count == kLines;
  })) << got.count;
  EXPECT_EQ(got.wrong, 0);
  EXPECT_TRUE(t.shell.console.empty());
}

TEST(Relay, AServerConnectionThatFailsSaysHowManyClientLinesWereNotDelivered) {
  Relay t;
  HeldBackSocket& held = t.holdServerConnection();
  t.clientConnects();
  ASSERT_TRUE(WaitFor([&] { return t.bot.sckClient->connected(); }));
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += FloodLine(i);
  t.player.write(lines.data(), static_cast<qint64>(lines.size()));
  ASSERT_TRUE(WaitFor([&] { return t.bot.session.client.held.size() == lines.size(); }));

  // Nobody listens on the port the attempt goes on to.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const int port = closed.serverPort();
  closed.close();
  held.letGo(port);
  ASSERT_TRUE(WaitFor([&] { return t.shell.console.size() == 3; }));
  // The server as the bot asked for it (the rig lets the attempt go on to `port`).
  EXPECT_EQ(t.shell.console[1].rfind("Could not connect to 127.0.0.1 port ", 0), 0u)
      << t.shell.console[1];
  EXPECT_NE(t.shell.console[1].find(": the server refused the connection"), std::string::npos);
  EXPECT_EQ(t.shell.console[2],
            "200 lines from the game client were not delivered: the game server connection "
            "failed.");
}

// Counts the server lines the engine takes in.
class LineCount : public InputObserver {
 public:
  void serverLine(const std::string&) override { ++lines; }
  void clientLine(const std::string&) override {}
  void scriptTick() override {}
  void moveTick() override {}
  int lines = 0;
};

#if !defined(_WIN32)
// A flood handled more slowly than it comes must not keep the event loop from its other work:
// a signal (here the same self-pipe a signal handler writes to) is served after at most a few
// notifications' worth of lines, and a timer keeps ticking while the flood lasts.
TEST(Relay, AFloodLeavesTheSignalsAndTimersTheirTurns) {
  Relay t;
  LineCount count;
  t.bot.observer = &count;
  t.clientConnects();
  ASSERT_TRUE(WaitFor([&] { return t.gameSide && t.bot.sckServer->connected(); }));

  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  int linesAtSignal = -1;
  int linesAtStop = -1;
  QSocketNotifier stop(pipe[0], QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, &stop, [&] {
    char byte = 0;
    [[maybe_unused]] const auto n = ::read(pipe[0], &byte, 1);
    stop.setEnabled(false);
    linesAtStop = count.lines;
    Disconnect(t.bot);
  });
  int ticksDuringFlood = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
    if (count.lines > 0 && linesAtStop < 0) ++ticksDuringFlood;
    // The signal comes once the flood is well under way.
    if (count.lines > 20 * static_cast<int>(kLinesPerTurn) && linesAtSignal < 0) {
      linesAtSignal = count.lines;
      [[maybe_unused]] const auto n = ::write(pipe[1], "x", 1);
    }
  });
  timer.start(0);

  constexpr int kLines = 100000;  // 8 MB: more than the network holds at once
  std::string flood;
  flood.reserve(kLines * 80u);
  for (int i = 0; i < kLines; ++i) flood += FloodLine(i);
  t.gameSide->write(flood.data(), static_cast<qint64>(flood.size()));
  ASSERT_TRUE(WaitFor([&] { return linesAtStop >= 0; }, 60000)) << count.lines;
  ::close(pipe[0]);
  ::close(pipe[1]);
  ASSERT_GE(linesAtSignal, 0);
  EXPECT_LT(count.lines, kLines) << "the stop came before the flood was through";
  // The turn that was under way, and one more the loop may have queued before the signal.
  EXPECT_LE(linesAtStop - linesAtSignal, 3 * static_cast<int>(kLinesPerTurn));
  EXPECT_GE(ticksDuringFlood, 10);
}
#endif

}  // namespace
}  // namespace wyrel
