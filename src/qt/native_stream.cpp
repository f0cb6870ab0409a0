#include "qt/native_stream.h"

#include <QAbstractSocket>
#include <QMetaObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <system_error>

#if defined(Q_OS_WIN)
#include <winsock2.h>
#else
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace wyrel::qt {

namespace {

#if defined(Q_OS_WIN)
using Length = int;
SOCKET Native(qintptr d) {
  return static_cast<SOCKET>(d);
}
constexpr int kNoSignal = 0;
int LastError() {
  return WSAGetLastError();
}
bool WouldBlock(int error) {
  return error == WSAEWOULDBLOCK || error == WSAEINTR;
}
void CloseNative(qintptr d) {
  closesocket(Native(d));
}
void Prepare(qintptr d) {
  u_long on = 1;
  ioctlsocket(Native(d), FIONBIO, &on);
}
#else
using Length = std::size_t;
int Native(qintptr d) {
  return static_cast<int>(d);
}
// A peer that has gone must end the connection, not the program.
constexpr int kNoSignal = MSG_NOSIGNAL;
int LastError() {
  return errno;
}
bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}
void CloseNative(qintptr d) {
  ::close(Native(d));
}
void Prepare(qintptr d) {
  ::fcntl(Native(d), F_SETFL, ::fcntl(Native(d), F_GETFL) | O_NONBLOCK);
}
#endif

// A peer resetting the connection ends it as its close does.
bool PeerClosed(int error) {
#if defined(Q_OS_WIN)
  return error == WSAECONNRESET || error == WSAECONNABORTED;
#else
  return error == ECONNRESET || error == EPIPE;
#endif
}

}  // namespace

void CloseDescriptor(qintptr descriptor) {
  if (descriptor >= 0) CloseNative(descriptor);
}

qintptr DuplicateDescriptor(qintptr descriptor) {
#if defined(Q_OS_UNIX)
  return descriptor < 0 ? -1 : ::fcntl(Native(descriptor), F_DUPFD_CLOEXEC, 0);
#else
  Q_UNUSED(descriptor);
  return -1;
#endif
}

NativeStream::NativeStream(qintptr descriptor, Events events, QObject* parent)
    : Carrier(parent),
      descriptor_(descriptor),
      events_(std::move(events)),
      reader_(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)),
      writer_(new QSocketNotifier(descriptor, QSocketNotifier::Write, this)) {
  Prepare(descriptor_);
  // Lines are small and answered at once: waiting to fill a segment only adds delay.
  int on = 1;
  ::setsockopt(Native(descriptor_), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
               sizeof on);
  writer_->setEnabled(false);
  QObject::connect(reader_, &QSocketNotifier::activated, this, [this] { onReadable(); });
  QObject::connect(writer_, &QSocketNotifier::activated, this, [this] { onWritable(); });
}

NativeStream::~NativeStream() {
  shut();
}

void NativeStream::shut() {
  if (descriptor_ < 0) return;
  // Off before the descriptor goes: its number may be given to the next one at once.
  reader_->setEnabled(false);
  writer_->setEnabled(false);
  CloseNative(descriptor_);
  descriptor_ = -1;
}

std::size_t NativeStream::read(char* into, std::size_t most) {
  tookAny_ = true;
  if (!held_.empty()) {
    const std::size_t got = std::min(most, held_.size());
    held_.copy(into, got);
    held_.erase(0, got);
    if (held_.empty() && reading_ && open()) reader_->setEnabled(true);
    return got;
  }
  if (!open() || most == 0) return 0;
  const auto n = ::recv(Native(descriptor_), into, static_cast<Length>(most), 0);
  if (n > 0) return static_cast<std::size_t>(n);
  const int error = n < 0 ? LastError() : 0;
  if (n == 0) {
    end(0);
  } else if (!WouldBlock(error)) {
    end(PeerClosed(error) ? 0 : error);
  }
  return 0;
}

void NativeStream::onReadable() {
  if (!open()) return;
  tookAny_ = false;
  if (reading_ && events_.readable) events_.readable();
  if (tookAny_ || !open() || !reading_ || !held_.empty()) return;
  // Nobody read (a handler already in progress reads after its own lines): take one reception
  // now and wait for the read that takes it, rather than be told the same thing at once again.
  std::string reception(kHoldSize, '\0');
  reception.resize(read(reception.data(), kHoldSize));
  held_ = std::move(reception);
  if (!held_.empty()) reader_->setEnabled(false);
}

// Sends until everything is gone or the network takes no more now, and says how much went;
// a failure ends the connection.
std::size_t NativeStream::sendSome(const char* data, std::size_t size) {
  std::size_t sent = 0;
  while (sent < size) {
    const auto n =
        ::send(Native(descriptor_), data + sent, static_cast<Length>(size - sent), kNoSignal);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    const int error = LastError();
    if (n < 0 && WouldBlock(error)) break;
    end(PeerClosed(error) ? 0 : error);
    break;
  }
  return sent;
}

void NativeStream::write(const char* data, std::size_t size) {
  if (!open() || size == 0) return;
  if (waiting() == 0) {
    out_.clear();
    outSent_ = 0;
    const std::size_t sent = sendSome(data, size);
    if (sent == size || !open()) return;
    data += sent;
    size -= sent;
  }
  out_.append(data, size);
  writer_->setEnabled(true);
}

void NativeStream::flushOut() {
  outSent_ += sendSome(out_.data() + outSent_, waiting());
  if (!open() || waiting() > 0) return;
  out_.clear();
  outSent_ = 0;
  writer_->setEnabled(false);
}

void NativeStream::onWritable() {
  if (!open()) return;
  const std::size_t before = waiting();
  flushOut();
  if (finishing_) {
    if (waiting() == 0 || !open()) {
      shut();
      deleteLater();
    }
    return;
  }
  if (open() && waiting() < before && events_.written) events_.written();
}

void NativeStream::setReading(bool reading) {
  reading_ = reading;
  if (open()) reader_->setEnabled(reading && held_.empty());
}

void NativeStream::finish() {
  finishing_ = true;
  events_ = Events{};
  reader_->setEnabled(false);
  if (!open() || waiting() == 0) {
    shut();
    deleteLater();
  }
}

void NativeStream::end(int error) {
  if (ended_) return;
  ended_ = true;
  shut();
  if (finishing_) {
    deleteLater();
    return;
  }
  QMetaObject::invokeMethod(
      this,
      [this, error] {
        if (error != 0 && events_.failed) {
          // Read as the QTcpSocket's console line would.
          const int qtError = error == static_cast<int>(std::errc::timed_out)
                                  ? QAbstractSocket::SocketTimeoutError
                                  : QAbstractSocket::NetworkError;
          const auto failed = events_.failed;
          failed(qtError, std::system_category().message(error));
        }
        if (events_.ended) events_.ended();
      },
      Qt::QueuedConnection);
}

}  // namespace wyrel::qt
