#include "qt/qt_socket.h"

#include "qt/peer_process.h"
#include "qt/qt_tcp_stream.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace wyrel::qt {

namespace {

// Stops every notification of `object` to us; it is then deleted once control is back in the
// event loop, since we may be inside one of its own signals.
void Discard(QObject* object, QObject* receiver) {
  QObject::disconnect(object, nullptr, receiver, nullptr);
  object->deleteLater();
}

// The connection we make is read straight into the engine's reception and written straight to
// the network while nothing waits before the bytes. Qt's own buffer in between would cost every
// relayed line a size query and a copy on the way in, and a write notifier switched on and off
// on the way out. (Qt opens the connections a server accepts buffered, whatever it is asked.)
constexpr QIODevice::OpenMode kDirect = QIODevice::ReadWrite | QIODevice::Unbuffered;

// A server that hands over the descriptors of the connections it accepts, for native streams,
// instead of wrapping each in a QTcpSocket.
class DescriptorServer : public QTcpServer {
 public:
  using QTcpServer::QTcpServer;
  std::vector<qintptr> taken;

 protected:
  void incomingConnection(qintptr descriptor) override { taken.push_back(descriptor); }
};

}  // namespace

int WinsockErrorNumber(int qtError) {
  switch (static_cast<QAbstractSocket::SocketError>(qtError)) {
    case QAbstractSocket::ConnectionRefusedError:
      return 10061;
    case QAbstractSocket::RemoteHostClosedError:
      return 10053;
    case QAbstractSocket::HostNotFoundError:
      return 11001;
    case QAbstractSocket::SocketAccessError:
      return 10013;
    case QAbstractSocket::SocketResourceError:
      return 10055;
    case QAbstractSocket::SocketTimeoutError:
      return 10060;
    case QAbstractSocket::NetworkError:
      return 10050;
    case QAbstractSocket::AddressInUseError:
      return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError:
      return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError:
      return 10045;
    default:
      return 10000;
  }
}

QtSocket::QtSocket(std::string name, bool native) : name_(std::move(name)), native_(native) {}

QtSocket::~QtSocket() {
  // Deleting a connected socket makes it report its disconnection; nobody is listening now.
  for (QObject* child : owner_.children()) {
    QObject::disconnect(child, nullptr, &owner_, nullptr);
    child->blockSignals(true);
  }
}

SocketState QtSocket::state() const {
  if (carrier_ != nullptr && carrier_->open()) return SocketState::Connected;
  if (connecting_ != nullptr) {
    switch (connecting_->state()) {
      case QAbstractSocket::HostLookupState:
        return SocketState::Resolving;
      case QAbstractSocket::ConnectingState:
        return SocketState::Connecting;
      case QAbstractSocket::ConnectedState:
        return SocketState::Connected;
      case QAbstractSocket::ClosingState:
        return SocketState::Closing;
      default:
        break;
    }
  }
  return server_ != nullptr && server_->isListening() ? SocketState::Listening
                                                      : SocketState::Closed;
}

bool QtSocket::listen() {
  dropServer();
  dropSocket();
  QTcpServer* server = native_ ? new DescriptorServer(&owner_) : new QTcpServer(&owner_);
  // Loopback only: nobody else on the network may stand in for the game client.
  if (!server->listen(QHostAddress::LocalHost, static_cast<quint16>(localPort_))) {
    delete server;
    return false;
  }
  server_ = server;
  QObject::connect(server, &QTcpServer::newConnection, &owner_,
                   [this, server] { onNewConnection(server); });
  return true;
}

bool QtSocket::admitted(const Incoming& incoming) {
  const long long pid = expectedPeer ? expectedPeer() : 0;
  if (pid <= 0) return true;
  int peerPort = -1;
  if (incoming.socket != nullptr) {
    peerPort = incoming.socket->peerPort();
  } else {
#if !defined(_WIN32)
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(static_cast<int>(incoming.descriptor), reinterpret_cast<sockaddr*>(&address),
                      &size) == 0) {
      if (address.ss_family == AF_INET) {
        peerPort = ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
      } else if (address.ss_family == AF_INET6) {
        peerPort = ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
      }
    }
#endif
  }
  switch (OwnerOfLoopbackPeer(peerPort, localPort_, pid)) {
    case PeerOwner::Ours:
      return true;
    case PeerOwner::Other:
      if (warn) {
        warn(
            "a connection from another program than the game client the bot started was "
            "turned away (local port " +
            std::to_string(peerPort) + ")");
      }
      return false;
    case PeerOwner::Unknown:
      if (warn && !unknownPeerTold_) {
        warn(
            "the system does not tell which program connected to the bot; the first "
            "connection is taken as the game client's");
      }
      unknownPeerTold_ = true;
      return true;
  }
  return true;
}

void QtSocket::onNewConnection(QTcpServer* server) {
  std::vector<Incoming> incoming;
  if (native_) {
    for (const qintptr d : std::exchange(static_cast<DescriptorServer*>(server)->taken, {})) {
      incoming.push_back({nullptr, d});
    }
  } else {
    while (server->hasPendingConnections()) {
      QTcpSocket* socket = server->nextPendingConnection();
      // Taken from the server, so that closing the server does not delete it.
      socket->setParent(&owner_);
      incoming.push_back({socket, -1});
    }
  }
  for (const Incoming& each : incoming) {
    if (server != server_ || !admitted(each)) {
      turnAway(each);
      continue;
    }
    const long id = nextRequest_++;
    pending_[id] = each;
    if (listener() != nullptr) listener()->onConnectionRequest(id);
    const auto left = pending_.find(id);
    if (left != pending_.end()) {
      // Not accepted: turned away.
      turnAway(left->second);
      pending_.erase(left);
    }
  }
}

void QtSocket::turnAway(const Incoming& incoming) {
  if (incoming.socket != nullptr) {
    incoming.socket->abort();
    Discard(incoming.socket, &owner_);
  } else {
    CloseDescriptor(incoming.descriptor);
  }
}

void QtSocket::accept(long requestId) {
  const auto found = pending_.find(requestId);
  if (found == pending_.end()) return;
  const Incoming incoming = found->second;
  pending_.erase(found);
  dropSocket();
  reading_ = true;
  // Either tells at once of what arrived before we took the connection, or of the peer's close.
  if (incoming.socket == nullptr) {
    carry(new NativeStream(incoming.descriptor, events(), &owner_));
  } else {
    carry(new QtTcpStream(incoming.socket, events(), true, &owner_));
  }
}

void QtSocket::carry(Carrier* carrier) {
  carrier_ = carrier;
  drained_ = false;
  carrier_->setReading(reading_);
}

// What every carrier tells, told the engine the same way; a carrier that is let go tells nothing
// more, so these only ever hear of the current one.
Carrier::Events QtSocket::events() {
  Carrier::Events events;
  events.readable = [this] {
    drained_ = false;
    if (reading_ && listener() != nullptr) listener()->onDataArrival();
  };
  events.written = [this] {
    if (listener() != nullptr) listener()->onBytesWritten();
  };
  events.failed = [this](int qtError, const std::string& description) {
    if (listener() != nullptr) {
      listener()->onError(WinsockErrorNumber(qtError), description, qtError, name_);
    }
  };
  events.ended = [this] {
    if (listener() != nullptr) listener()->onClose();
  };
  return events;
}

void QtSocket::connect(const std::string& host, int port) {
  dropServer();
  dropSocket();
  reading_ = true;
  auto* socket = new QTcpSocket(&owner_);
  connecting_ = socket;
  QObject::connect(socket, &QTcpSocket::connected, &owner_,
                   [this, socket] { onConnected(socket); });
  QObject::connect(socket, &QTcpSocket::errorOccurred, &owner_,
                   [this, socket](QAbstractSocket::SocketError error) {
                     onConnectError(socket, static_cast<int>(error));
                   });
  socket->connectToHost(QString::fromLatin1(host.data(), static_cast<qsizetype>(host.size())),
                        static_cast<quint16>(port), kDirect);
}

// The connection QTcpSocket has made goes on as a native stream where it can (its descriptor is
// kept in a copy, and the QTcpSocket closes only its own; nothing has been read from it yet),
// else on the QTcpSocket itself.
void QtSocket::onConnected(QTcpSocket* socket) {
  if (socket != connecting_) return;
  connecting_ = nullptr;
  QObject::disconnect(socket, nullptr, &owner_, nullptr);
  const qintptr descriptor = native_ ? DuplicateDescriptor(socket->socketDescriptor()) : -1;
  if (descriptor >= 0) {
    socket->abort();
    socket->deleteLater();
    carry(new NativeStream(descriptor, events(), &owner_));
  } else {
    carry(new QtTcpStream(socket, events(), false, &owner_));
  }
  if (listener() != nullptr) listener()->onConnect();
}

void QtSocket::onConnectError(QTcpSocket* socket, int qtError) {
  if (socket != connecting_ || listener() == nullptr) return;
  const QByteArray description = socket->errorString().toLocal8Bit();
  listener()->onError(WinsockErrorNumber(qtError), description.toStdString(), qtError, name_);
}

void QtSocket::send(const std::string& bytes) {
  if (!connected() || bytes.empty()) return;
  carrier_->write(bytes.data(), bytes.size());
}

std::size_t QtSocket::receive(std::string& into) {
  if (drained_ || !connected()) return 0;
  if (!reception_) reception_ = std::make_unique<char[]>(kReadBufferSize);
  const std::size_t got = carrier_->read(reception_.get(), kReadBufferSize);
  // Less than there was room for is all the network had: asking again before the next
  // notification would cost a system call to hear so.
  if (got < static_cast<std::size_t>(kReadBufferSize)) drained_ = true;
  into.append(reception_.get(), got);
  return got;
}

std::size_t QtSocket::bytesToWrite() const {
  return carrier_ == nullptr ? 0 : carrier_->waiting();
}

void QtSocket::setReading(bool reading) {
  reading_ = reading;
  if (carrier_ != nullptr) carrier_->setReading(reading);
  // Whatever came while stopped raised no notification that this socket passed on.
  if (reading) drained_ = false;
}

void QtSocket::notifyAgain() {
  if (again_) return;
  again_ = true;
  // Posted, so that the loop first serves what is ready meanwhile; it is for this connection
  // only.
  const Carrier* connection = carrier_;
  QMetaObject::invokeMethod(
      &owner_,
      [this, connection] {
        again_ = false;
        if (carrier_ == connection && reading_ && connected() && listener() != nullptr) {
          listener()->onDataArrival();
        }
      },
      Qt::QueuedConnection);
}

void QtSocket::close() {
  dropServer();
  dropSocket();
}

void QtSocket::dropServer() {
  if (server_ == nullptr) return;
  server_->close();
  Discard(server_, &owner_);
  server_ = nullptr;
}

void QtSocket::dropSocket() {
  // Lines sent just before the close (a last whisper, ...) still go out.
  if (carrier_ != nullptr) std::exchange(carrier_, nullptr)->finish();
  if (connecting_ == nullptr) return;
  QTcpSocket* socket = std::exchange(connecting_, nullptr);
  QObject::disconnect(socket, nullptr, &owner_, nullptr);
  socket->abort();
  socket->deleteLater();
}

}  // namespace wyrel::qt
