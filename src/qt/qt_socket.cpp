#include "qt/qt_socket.h"

#include "qt/peer_process.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <system_error>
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

// The Qt error a native stream's system error stands for, so that its console line reads as
// the QTcpSocket's would.
QAbstractSocket::SocketError QtErrorOf(int error) {
  return error == static_cast<int>(std::errc::timed_out) ? QAbstractSocket::SocketTimeoutError
                                                         : QAbstractSocket::NetworkError;
}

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
  if (stream_ != nullptr && stream_->open()) return SocketState::Connected;
  if (socket_ != nullptr) {
    switch (socket_->state()) {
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
  if (incoming.socket == nullptr) {
    // Its notifier tells at once of what arrived before, or of the peer's close.
    adopt(incoming.descriptor);
    return;
  }
  QTcpSocket* socket = incoming.socket;
  adopt(socket);
  // What arrived before we took the connection would otherwise wait for the next reception.
  QMetaObject::invokeMethod(
      &owner_,
      [this, socket] {
        if (socket_ != socket || listener() == nullptr) return;
        if (socket->bytesAvailable() > 0) listener()->onDataArrival();
        if (socket_ == socket && socket->state() == QAbstractSocket::UnconnectedState) {
          listener()->onClose();
        }
      },
      Qt::QueuedConnection);
}

// The connection QTcpSocket has made goes on as a native stream: its descriptor is kept in a
// copy, and the QTcpSocket closes only its own. Nothing has been read from it yet.
bool QtSocket::handOver(QTcpSocket* socket) {
  const qintptr descriptor = DuplicateDescriptor(socket->socketDescriptor());
  if (descriptor < 0) return false;
  QObject::disconnect(socket, nullptr, &owner_, nullptr);
  socket_ = nullptr;
  socket->abort();
  socket->deleteLater();
  const bool reading = reading_;
  adopt(descriptor);
  setReading(reading);
  return true;
}

void QtSocket::adopt(qintptr descriptor) {
  reading_ = true;
  drained_ = false;
  lost_ = false;
  NativeStream::Events events;
  events.readable = [this] {
    drained_ = false;
    if (reading_ && listener() != nullptr) listener()->onDataArrival();
  };
  events.written = [this] {
    if (listener() != nullptr) listener()->onBytesWritten();
  };
  // A stream that is let go tells nothing more, so these only ever hear of the current one.
  events.ended = [this](int error) { onStreamEnded(error); };
  stream_ = new NativeStream(descriptor, std::move(events), &owner_);
}

// As lose() tells of a direct socket's end: the error (none when the peer closed), then the
// close.
void QtSocket::onStreamEnded(int error) {
  if (listener() == nullptr) return;
  if (error != 0) {
    const QAbstractSocket::SocketError qtError = QtErrorOf(error);
    listener()->onError(WinsockErrorNumber(qtError), std::system_category().message(error), qtError,
                        name_);
  }
  if (stream_ != nullptr && listener() != nullptr) listener()->onClose();
}

void QtSocket::connect(const std::string& host, int port) {
  dropServer();
  dropSocket();
  auto* socket = new QTcpSocket(&owner_);
  adopt(socket);
  socket->connectToHost(QString::fromLatin1(host.data(), static_cast<qsizetype>(host.size())),
                        static_cast<quint16>(port), kDirect);
}

void QtSocket::adopt(QTcpSocket* socket) {
  socket_ = socket;
  reading_ = true;
  drained_ = false;
  lost_ = false;
  // A buffered socket keeps no more than one reception, so that one the engine has stopped
  // reading makes the peer wait instead of filling our memory.
  socket->setReadBufferSize(kReadBufferSize);
  // Lines are small and answered at once: waiting to fill a segment only adds delay.
  if (socket->state() == QAbstractSocket::ConnectedState) {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  }
  QObject::connect(socket, &QTcpSocket::connected, &owner_, [this, socket] {
    if (socket != socket_) return;
    if (!native_ || !handOver(socket)) socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (listener() != nullptr) listener()->onConnect();
  });
  QObject::connect(socket, &QTcpSocket::readyRead, &owner_, [this, socket] {
    if (socket != socket_) return;
    drained_ = false;
    if (reading_ && listener() != nullptr) listener()->onDataArrival();
  });
  // Raised also from inside our own flush in send(); the engine hears only of the writes the
  // event loop made, which are the ones that free room after a slow peer read.
  QObject::connect(socket, &QTcpSocket::bytesWritten, &owner_, [this, socket] {
    if (socket == socket_ && !sending_ && listener() != nullptr) listener()->onBytesWritten();
  });
  // Our own closes disconnect the socket from us first, so this is the peer's close.
  QObject::connect(socket, &QTcpSocket::disconnected, &owner_, [this, socket] {
    if (socket == socket_ && listener() != nullptr) listener()->onClose();
  });
  QObject::connect(socket, &QTcpSocket::errorOccurred, &owner_,
                   [this, socket](QAbstractSocket::SocketError error) {
                     onSocketError(socket, static_cast<int>(error));
                   });
}

void QtSocket::onSocketError(QTcpSocket* socket, int qtError) {
  if (socket != socket_ || listener() == nullptr) return;
  // The peer closing is reported as the close notification, not as an error.
  if (qtError == QAbstractSocket::RemoteHostClosedError) return;
  const QByteArray description = socket->errorString().toLocal8Bit();
  listener()->onError(WinsockErrorNumber(qtError), description.toStdString(), qtError, name_);
}

void QtSocket::send(const std::string& bytes) {
  if (!connected() || bytes.empty()) return;
  if (stream_ != nullptr) {
    stream_->write(bytes.data(), bytes.size());
    return;
  }
  sending_ = true;
  // Written now, not on the next pass of the event loop: a relayed line leaves in the same
  // notification that brought it. What the peer cannot take yet stays queued in Qt, and what
  // is sent after it queues behind it.
  if (socket_->write(bytes.data(), static_cast<qint64>(bytes.size())) < 0) {
    lose(socket_);
  } else if (socket_->bytesToWrite() > 0) {
    socket_->flush();
  }
  sending_ = false;
}

std::size_t QtSocket::receive(std::string& into) {
  if (drained_ || !connected()) return 0;
  if (!reception_) reception_ = std::make_unique<char[]>(kReadBufferSize);
  if (stream_ != nullptr) {
    const std::size_t got = stream_->read(reception_.get(), kReadBufferSize);
    if (got < static_cast<std::size_t>(kReadBufferSize)) drained_ = true;
    into.append(reception_.get(), got);
    return got;
  }
  const qint64 got = socket_->read(reception_.get(), kReadBufferSize);
  if (got < 0) {
    lose(socket_);
    return 0;
  }
  // Less than there was room for is all the network had: asking again before the next
  // notification would cost a system call to hear so.
  if (got < kReadBufferSize) drained_ = true;
  into.append(reception_.get(), static_cast<std::size_t>(got));
  return static_cast<std::size_t>(got);
}

// A direct socket tells of a connection that ended under a read or a write only by that call's
// result, and raises none of its signals. The engine hears of it as the signals would have told
// it, once the call in progress is over: the error (none when the peer closed), then the close.
void QtSocket::lose(QTcpSocket* socket) {
  if (lost_) return;
  lost_ = true;
  const int error = static_cast<int>(socket->error());
  const std::string description = socket->errorString().toLocal8Bit().toStdString();
  QObject::disconnect(socket, nullptr, &owner_, nullptr);
  socket->abort();
  QMetaObject::invokeMethod(
      &owner_,
      [this, socket, error, description] {
        if (socket != socket_ || listener() == nullptr) return;
        if (error != QAbstractSocket::RemoteHostClosedError) {
          listener()->onError(WinsockErrorNumber(error), description, error, name_);
        }
        if (socket == socket_ && listener() != nullptr) listener()->onClose();
      },
      Qt::QueuedConnection);
}

std::size_t QtSocket::bytesToWrite() const {
  if (stream_ != nullptr) return stream_->waiting();
  return socket_ == nullptr ? 0 : static_cast<std::size_t>(socket_->bytesToWrite());
}

void QtSocket::setReading(bool reading) {
  reading_ = reading;
  if (stream_ != nullptr) stream_->setReading(reading);
  // Whatever came while stopped raised no notification that this socket passed on.
  if (reading) drained_ = false;
}

void QtSocket::notifyAgain() {
  if (again_) return;
  again_ = true;
  // Posted, so that the loop first serves what is ready meanwhile; it is for this connection
  // only.
  const void* connection = stream_ != nullptr ? static_cast<const void*>(stream_) : socket_;
  QMetaObject::invokeMethod(
      &owner_,
      [this, connection] {
        again_ = false;
        const void* now = stream_ != nullptr ? static_cast<const void*>(stream_) : socket_;
        if (now == connection && reading_ && connected() && listener() != nullptr) {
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
  if (stream_ != nullptr) {
    // Lines sent just before the close (a last whisper, ...) still go out.
    std::exchange(stream_, nullptr)->finish();
  }
  if (socket_ == nullptr) return;
  QTcpSocket* socket = socket_;
  socket_ = nullptr;
  QObject::disconnect(socket, nullptr, &owner_, nullptr);
  if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
    // Lines sent just before the close (a last whisper, ...) still go out.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    return;
  }
  socket->abort();
  socket->deleteLater();
}

}  // namespace wyrel::qt
