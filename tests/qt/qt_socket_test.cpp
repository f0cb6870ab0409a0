#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "doubles.h"
#include "qt/peer_process.h"
#include "qt/qt_socket.h"
#include "qt_wait.h"

namespace wyrel::qt {
namespace {

using test::Settle;
using test::WaitFor;

struct Recorder : SocketListener {
  explicit Recorder(Socket& s) : socket(s) { socket.setListener(this); }
  void onConnectionRequest(long id) override {
    events.push_back("request");
    if (acceptRequests) {
      socket.close();
      socket.accept(id);
    }
  }
  void onConnect() override { events.push_back("connect"); }
  void onDataArrival() override {
    ++arrivals;
    if (readOnArrival) socket.receive(data);
  }
  void onBytesWritten() override { ++written; }
  void onClose() override { events.push_back("close"); }
  void onError(int number, const std::string& description, long code,
               const std::string& source) override {
    events.push_back("error");
    errorNumber = number;
    errorDescription = description;
    errorCode = code;
    errorSource = source;
  }
  int count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }
  Socket& socket;
  bool acceptRequests = true;
  bool readOnArrival = true;
  std::vector<std::string> events;
  std::string data;
  int arrivals = 0;
  int written = 0;
  int errorNumber = 0;
  long errorCode = 0;
  std::string errorDescription, errorSource;
};

// A listening QtSocket on a free loopback port.
int ListenSomewhere(QtSocket& socket) {
  for (int port = 20000 + (QCoreApplication::applicationPid() % 5000); port < 65000; port += 7) {
    socket.setLocalPort(port);
    if (socket.listen()) return port;
  }
  return 0;
}

// A plain peer standing in for the game client.
struct Peer {
  explicit Peer(int port) {
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  }
  std::string all() {
    received += socket.readAll().toStdString();
    return received;
  }
  QTcpSocket socket;
  std::string received;
};

// The server side: a QtSocket connected to a plain game server of the test, `far` its end there.
struct GameConnection {
  explicit GameConnection(bool native) : server("sckServer", native) {
    EXPECT_TRUE(game.listen(QHostAddress::LocalHost));
    server.connect("127.0.0.1", game.serverPort());
    EXPECT_TRUE(WaitFor([&] { return server.connected() && game.hasPendingConnections(); }));
    far.reset(game.nextPendingConnection());
  }
  QTcpServer game;
  QtSocket server;
  Recorder r{server};
  std::unique_ptr<QTcpSocket> far;
};

// The client side: a QtSocket that has accepted a plain peer standing in for the game client.
struct ClientConnection {
  explicit ClientConnection(bool native) : client("sckClient", native) {
    const int port = ListenSomewhere(client);
    EXPECT_NE(port, 0);
    if (port == 0) return;
    peer = std::make_unique<Peer>(port);
    EXPECT_TRUE(WaitFor([&] { return client.connected(); }));
  }
  bool up() const { return peer != nullptr && client.connected(); }
  QtSocket client;
  Recorder r{client};
  std::unique_ptr<Peer> peer;
};

// Every case runs on both carriers of an open connection: QTcpSocket, and the native stream
// where the system has it.
class QtSocketOn : public ::testing::TestWithParam<bool> {};

std::vector<bool> Carriers() {
  if (kNativeStreams) return {false, true};
  return {false};
}

INSTANTIATE_TEST_SUITE_P(Carriers, QtSocketOn, ::testing::ValuesIn(Carriers()),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "NativeStream" : "QTcpSocket");
                         });

TEST_P(QtSocketOn, ClientSideAcceptsOneConnectionAndCarriesBytesBothWays) {
  QtSocket client("sckClient", GetParam());
  Recorder r(client);
  const int port = ListenSomewhere(client);
  ASSERT_NE(port, 0);
  EXPECT_EQ(client.state(), SocketState::Listening);

  Peer peer(port);
  ASSERT_TRUE(WaitFor([&] { return client.connected(); }));
  EXPECT_EQ(r.events, std::vector<std::string>{"request"});

  peer.socket.write("connect Bot pw\n");
  peer.socket.write("color abc\npartial");
  ASSERT_TRUE(WaitFor([&] { return r.data.size() == 32; }));
  EXPECT_EQ(r.data, "connect Bot pw\ncolor abc\npartial");

  const std::string bytes = std::string("(a\xe9\x01\n", 5) + "b\n";
  client.send(bytes);
  ASSERT_TRUE(WaitFor([&] { return peer.all().size() == bytes.size(); }));
  EXPECT_EQ(peer.all(), bytes);

  // Accepting ended the listening: no second client gets in.
  Peer second(port);
  EXPECT_FALSE(second.socket.waitForConnected(3000));
  Settle();
  EXPECT_EQ(r.count("request"), 1);
}

TEST_P(QtSocketOn, ListensOnLoopbackOnly) {
  QHostAddress outside;
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) outside = a;
  }
  if (outside.isNull()) GTEST_SKIP() << "this machine has no address besides loopback";
  QtSocket client("sckClient", GetParam());
  Recorder r(client);
  const int port = ListenSomewhere(client);
  ASSERT_NE(port, 0);
  QTcpSocket stranger;
  stranger.connectToHost(outside, static_cast<quint16>(port));
  EXPECT_FALSE(stranger.waitForConnected(3000));
  Settle();
  EXPECT_EQ(r.count("request"), 0);
}

TEST_P(QtSocketOn, AnUnacceptedRequestIsTurnedAway) {
  QtSocket client("sckClient", GetParam());
  Recorder r(client);
  r.acceptRequests = false;
  const int port = ListenSomewhere(client);
  ASSERT_NE(port, 0);
  Peer peer(port);
  ASSERT_TRUE(WaitFor([&] { return r.count("request") == 1; }));
  ASSERT_TRUE(WaitFor([&] { return peer.socket.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_FALSE(client.connected());
}

#if defined(__linux__) || defined(_WIN32)
// A peer that has connected and sent a byte before the event loop runs again, so before the
// server takes the connection. Wine shows a connection's owner only once its process has used the
// socket itself, which a plain connect does not (the connecting is done by Wine's server).
struct SpokenPeer {
  explicit SpokenPeer(int port) {
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    connected = socket.waitForConnected(10000);
    socket.write("x");
    sent = connected && socket.waitForBytesWritten(10000);
  }
  QTcpSocket socket;
  bool connected = false;
  bool sent = false;
};

// The one client slot is for the game client the bot started: another local program that
// connects first is turned away and said to be, and the game client still gets in.
TEST_P(QtSocketOn, OnlyTheStartedProgramTakesTheClientSlot) {
  QProcess other;
  test::StartIdleProgram(other);
  ASSERT_TRUE(other.waitForStarted());
  QtSocket client("sckClient", GetParam());
  Recorder r(client);
  std::vector<std::string> warnings;
  long long expected = other.processId();
  client.expectedPeer = [&] { return expected; };
  client.warn = [&](const std::string& m) { warnings.push_back(m); };
  const int port = ListenSomewhere(client);
  ASSERT_NE(port, 0);
  {
    SpokenPeer intruder(port);
    ASSERT_TRUE(intruder.sent);
    ASSERT_TRUE(WaitFor([&] { return warnings.size() == 1; }));
    ASSERT_TRUE(
        WaitFor([&] { return intruder.socket.state() == QAbstractSocket::UnconnectedState; }));
  }
  EXPECT_EQ(r.count("request"), 0);
  EXPECT_NE(warnings[0].find("turned away"), std::string::npos) << warnings[0];
  EXPECT_FALSE(client.connected());
  // This process stands in for the started game client now.
  expected = QCoreApplication::applicationPid();
  SpokenPeer game(port);
  ASSERT_TRUE(game.sent);
  ASSERT_TRUE(WaitFor([&] { return client.connected(); }));
  EXPECT_EQ(r.count("request"), 1);
  EXPECT_EQ(warnings.size(), 1u);
  other.kill();
  other.waitForFinished();
}

TEST(PeerProcess, TellsWhoHoldsALoopbackConnection) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  SpokenPeer peerEnd(server.serverPort());
  ASSERT_TRUE(peerEnd.sent);
  const int peer = peerEnd.socket.localPort();
  const int local = server.serverPort();
  EXPECT_EQ(OwnerOfLoopbackPeer(peer, local, QCoreApplication::applicationPid()), PeerOwner::Ours);
  QProcess other;
  test::StartIdleProgram(other);
  ASSERT_TRUE(other.waitForStarted());
  EXPECT_EQ(OwnerOfLoopbackPeer(peer, local, other.processId()), PeerOwner::Other);
  EXPECT_EQ(OwnerOfLoopbackPeer(peer, local + 1 == peer ? local + 2 : local + 1,
                                QCoreApplication::applicationPid()),
            PeerOwner::Unknown);
  other.kill();
  other.waitForFinished();
}

#if defined(WYREL_FAKE_CLIENT)
// A launcher may leave the connecting to a program it starts: a connection held by a process
// below the started one is the started program's, one held by a process beside it is not.
TEST(PeerProcess, AConnectionHeldBelowTheStartedProgramIsItsOwn) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  test::TempFolder folder;
  folder.write("proxy.ini", "localhost " + std::to_string(server.serverPort()) + "\r\n");
  // It speaks first, so that Wine can tell who holds its end, and then stays.
  folder.write("fake-client.script", "hello\n<wait>never\n");
  QProcess child;
  child.setWorkingDirectory(QString::fromStdString(folder.path().string()));
  test::StartWithoutConsole(child, WYREL_FAKE_CLIENT, {});
  ASSERT_TRUE(child.waitForStarted());
  ASSERT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }));
  std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
  ASSERT_TRUE(WaitFor([&] { return accepted->bytesAvailable() > 0; }));
  const int peer = accepted->peerPort();
  const int local = server.serverPort();
  QProcess beside;
  test::StartIdleProgram(beside);
  ASSERT_TRUE(beside.waitForStarted());
  EXPECT_EQ(OwnerOfLoopbackPeer(peer, local, child.processId()), PeerOwner::Ours);
  // This process started the one that holds it.
  EXPECT_EQ(OwnerOfLoopbackPeer(peer, local, QCoreApplication::applicationPid()), PeerOwner::Ours);
  EXPECT_EQ(OwnerOfLoopbackPeer(peer, local, beside.processId()), PeerOwner::Other);
  child.kill();
  child.waitForFinished();
  beside.kill();
  beside.waitForFinished();
}
#endif
#endif

TEST_P(QtSocketOn, OnlyThePeersCloseIsNotified) {
  for (const bool peerCloses : {true, false}) {
    ClientConnection t(GetParam());
    ASSERT_TRUE(t.up());
    QtSocket& client = t.client;
    Recorder& r = t.r;
    Peer& peer = *t.peer;
    if (peerCloses) {
      peer.socket.write("last words\n");
      peer.socket.disconnectFromHost();
      ASSERT_TRUE(WaitFor([&] { return r.count("close") == 1; }));
      EXPECT_EQ(r.data, "last words\n");
    } else {
      client.close();
      ASSERT_TRUE(
          WaitFor([&] { return peer.socket.state() == QAbstractSocket::UnconnectedState; }));
    }
    Settle();
    EXPECT_EQ(r.count("close"), peerCloses ? 1 : 0);
    EXPECT_EQ(r.count("error"), 0) << "a close is no error";
    EXPECT_FALSE(client.connected());
  }
}

TEST_P(QtSocketOn, ServerSideConnectsAndReportsFailuresAsErrors) {
  QTcpServer game;
  ASSERT_TRUE(game.listen(QHostAddress::LocalHost));
  QtSocket server("sckServer", GetParam());
  Recorder r(server);
  server.connect("127.0.0.1", game.serverPort());
  ASSERT_TRUE(WaitFor([&] { return r.count("connect") == 1; }));
  EXPECT_TRUE(server.connected());

  const quint16 closedPort = game.serverPort();
  game.close();
  QtSocket refused("sckServer", GetParam());
  Recorder e(refused);
  refused.connect("127.0.0.1", closedPort);
  ASSERT_TRUE(WaitFor([&] { return e.count("error") == 1; }));
  EXPECT_EQ(e.errorNumber, 10061);
  EXPECT_EQ(e.errorCode, QAbstractSocket::ConnectionRefusedError);
  EXPECT_FALSE(e.errorDescription.empty());
  EXPECT_EQ(e.errorSource, "sckServer");
  EXPECT_EQ(e.count("close"), 0);
  EXPECT_FALSE(refused.connected());
}

TEST_P(QtSocketOn, SendsBeforeACloseStillArrive) {
  GameConnection t(GetParam());
  ASSERT_TRUE(t.far);

  std::string big;
  for (int i = 0; i < 20000; ++i) big += "wh Owner line " + std::to_string(i) + "\n";
  t.server.send(big);
  t.server.close();
  EXPECT_FALSE(t.server.connected());
  t.server.send("dropped\n");
  std::string got;
  ASSERT_TRUE(WaitFor([&] {
    got += t.far->readAll().toStdString();
    return t.far->state() == QAbstractSocket::UnconnectedState && t.far->bytesAvailable() == 0;
  }));
  EXPECT_EQ(got, big);
  EXPECT_EQ(t.r.count("close"), 0);
}

TEST_P(QtSocketOn, ReconnectingReplacesTheOldConnectionQuietly) {
  QTcpServer game;
  ASSERT_TRUE(game.listen(QHostAddress::LocalHost));
  QtSocket server("sckServer", GetParam());
  Recorder r(server);
  server.connect("127.0.0.1", game.serverPort());
  ASSERT_TRUE(WaitFor([&] { return r.count("connect") == 1; }));
  server.connect("127.0.0.1", game.serverPort());
  ASSERT_TRUE(WaitFor([&] { return r.count("connect") == 2; }));
  Settle();
  EXPECT_EQ(r.count("close"), 0);
  EXPECT_TRUE(server.connected());
}

// What back-pressure rests on: a stopped socket takes no more than one reception from the
// network and tells nothing until it reads again; what waits for a slow peer is counted, and
// its draining is told from the event loop, never from inside send().
TEST_P(QtSocketOn, AStoppedSocketHoldsOneReceptionAndTheRestWaitsInTheNetwork) {
  ClientConnection t(GetParam());
  ASSERT_TRUE(t.up());
  QtSocket& client = t.client;
  Recorder& r = t.r;
  Peer& peer = *t.peer;
  Settle(50);
  client.setReading(false);
  const int arrivals = r.arrivals;
  std::string bytes;
  for (int i = 0; bytes.size() < 8u * 1024 * 1024; ++i) bytes += "line " + std::to_string(i) + "\n";
  peer.socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
  Settle(300);
  EXPECT_EQ(r.arrivals, arrivals);
  EXPECT_GT(peer.socket.bytesToWrite(), 0) << "the peer has to wait";
  std::string held;
  EXPECT_LE(client.receive(held), static_cast<std::size_t>(QtSocket::kReadBufferSize));

  client.setReading(true);
  r.data = held;
  ASSERT_TRUE(WaitFor([&] {
    client.receive(r.data);  // what the stopped socket held raises no notification of its own
    return r.data.size() == bytes.size();
  }));
  EXPECT_TRUE(r.data == bytes);
}

// A handler that does not read (one already in progress reads after its own lines) is told of
// the bytes once, not over and over while they wait; the next read has them.
TEST_P(QtSocketOn, BytesNobodyReadsAreToldOnceAndKeptForTheNextRead) {
  ClientConnection t(GetParam());
  ASSERT_TRUE(t.up());
  t.r.readOnArrival = false;
  t.peer->socket.write("whisper\n");
  ASSERT_TRUE(WaitFor([&] { return t.r.arrivals > 0; }));
  Settle(100);
  EXPECT_EQ(t.r.arrivals, 1);
  std::string got;
  t.client.receive(got);
  EXPECT_EQ(got, "whisper\n");
  t.r.readOnArrival = true;
  t.peer->socket.write("more\n");
  ASSERT_TRUE(WaitFor([&] { return t.r.data == "more\n"; }));
}

TEST_P(QtSocketOn, BytesWaitingForASlowPeerAreCountedAndTheirDrainIsTold) {
  ClientConnection t(GetParam());
  ASSERT_TRUE(t.up());
  QtSocket& client = t.client;
  Recorder& r = t.r;
  Peer& peer = *t.peer;
  EXPECT_EQ(client.bytesToWrite(), 0u);
  const std::string bytes(32u * 1024 * 1024, 'x');
  client.send(bytes);
  EXPECT_GT(client.bytesToWrite(), 0u) << "more than the network takes at once";
  EXPECT_EQ(r.written, 0) << "not from inside send()";
  std::size_t got = 0;
  ASSERT_TRUE(WaitFor([&] {
    got += static_cast<std::size_t>(peer.socket.readAll().size());
    return got == bytes.size();
  }));
  ASSERT_TRUE(WaitFor([&] { return client.bytesToWrite() == 0; }));
  EXPECT_GT(r.written, 0);
}

// The connection we make is read straight from the network: stopped, it leaves every byte
// there and the peer waits; read again, everything comes whole and in order, and the peer's
// close is told after the last of its bytes, as a close and not as an error.
TEST_P(QtSocketOn, TheConnectionWeMakeKeepsNothingOfItsOwnAndTellsThePeersCloseAfterItsBytes) {
  GameConnection t(GetParam());
  ASSERT_TRUE(t.far);
  Settle(50);
  t.server.setReading(false);
  const int arrivals = t.r.arrivals;
  std::string bytes;
  for (int i = 0; bytes.size() < 8u * 1024 * 1024; ++i) bytes += "line " + std::to_string(i) + "\n";
  t.far->write(bytes.data(), static_cast<qint64>(bytes.size()));
  Settle(300);
  EXPECT_EQ(t.r.arrivals, arrivals);
  EXPECT_GT(t.far->bytesToWrite(), 0) << "the peer has to wait";
  std::string held;
  EXPECT_LE(t.server.receive(held), static_cast<std::size_t>(QtSocket::kReadBufferSize));

  t.server.setReading(true);
  t.r.data = held;
  t.far->write("last words\n");
  t.far->disconnectFromHost();
  ASSERT_TRUE(WaitFor([&] {
    t.server.receive(t.r.data);  // what came while stopped raises no notification of its own
    return t.r.count("close") == 1;
  }));
  EXPECT_TRUE(t.r.data == bytes + "last words\n") << t.r.data.size() << " of " << bytes.size();
  EXPECT_EQ(t.r.count("error"), 0) << "a close is no error";
  EXPECT_FALSE(t.server.connected());
  Settle(50);
  EXPECT_EQ(t.r.count("close"), 1);
}

// A peer that has gone is found by the sends too, and told once, as its close; what is sent
// after that is dropped.
TEST_P(QtSocketOn, SendingToAPeerThatHasGoneTellsItsCloseOnce) {
  GameConnection t(GetParam());
  ASSERT_TRUE(t.far);
  t.server.setReading(false);  // so that only the sends can find out
  t.far->abort();
  ASSERT_TRUE(WaitFor([&] {
    t.server.send("wh Owner are you there?\n");
    return t.r.count("close") == 1;
  }));
  EXPECT_FALSE(t.server.connected());
  t.server.send("dropped\n");
  Settle(50);
  EXPECT_EQ(t.r.count("close"), 1);
#if defined(_WIN32)
  // Winsock reports the reset under the send as an error of its own (WSAECONNRESET), as the
  // Winsock control did, before the close.
  EXPECT_LE(t.r.count("error"), 1);
#else
  EXPECT_EQ(t.r.count("error"), 0);
#endif
}

TEST(QtSocket, WinsockNumbers) {
  EXPECT_EQ(WinsockErrorNumber(QAbstractSocket::ConnectionRefusedError), 10061);
  EXPECT_EQ(WinsockErrorNumber(QAbstractSocket::HostNotFoundError), 11001);
  EXPECT_EQ(WinsockErrorNumber(QAbstractSocket::SocketTimeoutError), 10060);
  EXPECT_EQ(WinsockErrorNumber(QAbstractSocket::AddressInUseError), 10048);
}

}  // namespace
}  // namespace wyrel::qt
