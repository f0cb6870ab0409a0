#include "platform/qt/qt_socket.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>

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

QtSocket::QtSocket(std::string name) : name_(std::move(name)) {}

QtSocket::~QtSocket() {
  // Deleting a connected socket makes it report its disconnection; nobody is listening now.
  for (QObject* child : owner_.children()) {
    QObject::disconnect(child, nullptr, &owner_, nullptr);
    child->blockSignals(true);
  }
}

SocketState QtSocket::state() const {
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
  auto* server = new QTcpServer(&owner_);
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

void QtSocket::onNewConnection(QTcpServer* server) {
  while (server == server_ && server->hasPendingConnections()) {
    QTcpSocket* incoming = server->nextPendingConnection();
    // Taken from the server, so that closing the server does not delete it.
    incoming->setParent(&owner_);
    const long id = nextRequest_++;
    pending_[id] = incoming;
    if (listener() != nullptr) listener()->onConnectionRequest(id);
    const auto left = pending_.find(id);
    if (left != pending_.end()) {
      // Not accepted: turned away.
      left->second->abort();
      Discard(left->second, &owner_);
      pending_.erase(left);
    }
  }
}

void QtSocket::accept(long requestId) {
  const auto found = pending_.find(requestId);
  if (found == pending_.end()) return;
  QTcpSocket* incoming = found->second;
  pending_.erase(found);
  dropSocket();
  adopt(incoming);
  // What arrived before we took the connection would otherwise wait for the next reception.
  QMetaObject::invokeMethod(
      &owner_,
      [this, incoming] {
        if (socket_ != incoming || listener() == nullptr) return;
        if (incoming->bytesAvailable() > 0) listener()->onDataArrival();
        if (socket_ == incoming && incoming->state() == QAbstractSocket::UnconnectedState) {
          listener()->onClose();
        }
      },
      Qt::QueuedConnection);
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
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (socket == socket_ && listener() != nullptr) listener()->onConnect();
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
  if (socket_ == nullptr || drained_ || socket_->state() != QAbstractSocket::ConnectedState) {
    return 0;
  }
  if (!reception_) reception_ = std::make_unique<char[]>(kReadBufferSize);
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
  return socket_ == nullptr ? 0 : static_cast<std::size_t>(socket_->bytesToWrite());
}

void QtSocket::setReading(bool reading) {
  reading_ = reading;
  // Whatever came while stopped raised no notification that this socket passed on.
  if (reading) drained_ = false;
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
