// What carries the bytes of one open connection for QtSocket: the system's own calls where the
// system allows (NativeStream), else a QTcpSocket (QtTcpStream). QtSocket reads, writes and
// closes through this alone, so that both ways behave alike to the engine.
#pragma once

#include <QObject>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <string>

namespace wyrel::qt {

// The most one reception takes, and the most a carrier keeps of what the engine has not read:
// the rest waits in the network, and a stopped connection makes the sending peer wait once that
// is full.
inline constexpr qint64 kReceptionSize = 64 * 1024;

class Carrier : public QObject {
 public:
  struct Events {
    // Bytes wait to be read, or the end of the connection does.
    std::function<void()> readable;
    // Some of what waited to be written has gone out. Told from the event loop only.
    std::function<void()> written;
    // Something went wrong: `qtError` is a QAbstractSocket::SocketError, `description` what the
    // console shows. The end is told after it when the connection is over.
    std::function<void(int qtError, const std::string& description)> failed;
    // The connection is over. Told from the event loop, once.
    std::function<void()> ended;
  };

  using QObject::QObject;

  virtual bool open() const = 0;
  // Reads what is there, up to `most` bytes, into `into` and says how many; 0 when nothing is
  // there now or the connection has ended.
  virtual std::size_t read(char* into, std::size_t most) = 0;
  // Hands all of `size` bytes over, in call order: what the network cannot take yet waits.
  virtual void write(const char* data, std::size_t size) = 0;
  virtual std::size_t waiting() const = 0;
  // Stopped, the carrier tells nothing of what arrives until it reads again.
  virtual void setReading(bool reading) = 0;
  // Ends the connection once what waits has gone out (at once when nothing waits), then deletes
  // itself; nothing is told any more.
  virtual void finish() = 0;
};

}  // namespace wyrel::qt
