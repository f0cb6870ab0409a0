#include "qt/qt_tcp_stream.h"

#include <QMetaObject>
#include <QTcpSocket>
#include <utility>

namespace wyrel::qt {

QtTcpStream::QtTcpStream(QTcpSocket* socket, Events events, bool announce, QObject* parent)
    : Carrier(parent), socket_(socket), events_(std::move(events)) {
  socket_->setParent(this);
  // A buffered socket keeps no more than one reception, so that one the engine has stopped
  // reading makes the peer wait instead of filling our memory.
  socket_->setReadBufferSize(kReceptionSize);
  // Lines are small and answered at once: waiting to fill a segment only adds delay.
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  QObject::connect(socket_, &QTcpSocket::readyRead, this, [this] {
    if (events_.readable) events_.readable();
  });
  // Raised also from inside our own flush in write(); the engine hears only of the writes the
  // event loop made, which are the ones that free room after a slow peer read.
  QObject::connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
    if (!sending_ && events_.written) events_.written();
  });
  QObject::connect(socket_, &QTcpSocket::disconnected, this, [this] {
    if (events_.ended) events_.ended();
  });
  QObject::connect(
      socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The peer closing is told as the end, not as an error.
        if (error == QAbstractSocket::RemoteHostClosedError || !events_.failed) return;
        const auto failed = events_.failed;
        failed(static_cast<int>(error), socket_->errorString().toLocal8Bit().toStdString());
      });
  if (!announce) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (socket_ == nullptr) return;
        if (socket_->bytesAvailable() > 0 && events_.readable) events_.readable();
        if (socket_->state() == QAbstractSocket::UnconnectedState && events_.ended) {
          events_.ended();
        }
      },
      Qt::QueuedConnection);
}

bool QtTcpStream::open() const {
  return !lost_ && socket_->state() == QAbstractSocket::ConnectedState;
}

std::size_t QtTcpStream::read(char* into, std::size_t most) {
  if (lost_) return 0;
  const qint64 got = socket_->read(into, static_cast<qint64>(most));
  if (got < 0) {
    lose();
    return 0;
  }
  return static_cast<std::size_t>(got);
}

void QtTcpStream::write(const char* data, std::size_t size) {
  if (!open() || size == 0) return;
  sending_ = true;
  // Written now, not on the next pass of the event loop: a relayed line leaves in the same
  // notification that brought it. What the peer cannot take yet stays queued in Qt, and what
  // is sent after it queues behind it.
  if (socket_->write(data, static_cast<qint64>(size)) < 0) {
    lose();
  } else if (socket_->bytesToWrite() > 0) {
    socket_->flush();
  }
  sending_ = false;
}

std::size_t QtTcpStream::waiting() const {
  return static_cast<std::size_t>(socket_->bytesToWrite());
}

// A direct socket tells of a connection that ended under a read or a write only by that call's
// result, and raises none of its signals. It is told as the signals would have told it, once
// the call in progress is over: the error (none when the peer closed), then the end.
void QtTcpStream::lose() {
  if (lost_) return;
  lost_ = true;
  const int error = static_cast<int>(socket_->error());
  const std::string description = socket_->errorString().toLocal8Bit().toStdString();
  QObject::disconnect(socket_, nullptr, this, nullptr);
  socket_->abort();
  QMetaObject::invokeMethod(
      this,
      [this, error, description] {
        if (error != QAbstractSocket::RemoteHostClosedError && events_.failed) {
          const auto failed = events_.failed;
          failed(error, description);
        }
        if (events_.ended) events_.ended();
      },
      Qt::QueuedConnection);
}

void QtTcpStream::finish() {
  events_ = Events{};
  QObject::disconnect(socket_, nullptr, this, nullptr);
  // The socket may outlive this carrier while its last bytes go out.
  QTcpSocket* socket = std::exchange(socket_, nullptr);
  socket->setParent(parent());
  deleteLater();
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
