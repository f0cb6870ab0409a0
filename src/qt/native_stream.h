// A connected TCP socket read and written with the system's own calls, watched by the event
// loop's notifiers. QTcpSocket costs every relayed line a size query, a copy through its buffer
// and notifiers switched off and on again; this costs a read and a write. POSIX systems only
// (their notifiers tell readiness for as long as it lasts; Windows' tell it once).
#pragma once

#include <QObject>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <string>

class QSocketNotifier;

namespace wyrel::qt {

#if defined(Q_OS_UNIX)
inline constexpr bool kNativeStreams = true;
#else
inline constexpr bool kNativeStreams = false;
#endif

// A second descriptor for the socket `descriptor` names, which keeps it open when the first is
// closed; -1 where the system cannot (or is not one of those native streams serve).
qintptr DuplicateDescriptor(qintptr descriptor);
// Closes a socket no stream has taken.
void CloseDescriptor(qintptr descriptor);

class NativeStream : public QObject {
 public:
  struct Events {
    // Bytes wait to be read, or the end of the connection does.
    std::function<void()> readable;
    // Some of what waited to be written has gone out. Told from the event loop only.
    std::function<void()> written;
    // The connection is over: `error` is 0 when the peer closed it, else the system's error
    // number. Told from the event loop, once, after the call that found it.
    std::function<void(int error)> ended;
  };

  // Takes `descriptor`, a connected TCP socket, and closes it when done with it.
  NativeStream(qintptr descriptor, Events events, QObject* parent);
  ~NativeStream() override;
  NativeStream(const NativeStream&) = delete;
  NativeStream& operator=(const NativeStream&) = delete;

  bool open() const { return descriptor_ >= 0 && !ended_; }
  // Reads what is there, up to `most` bytes, into `into` and says how many; 0 when nothing is
  // there now or the connection has ended.
  std::size_t read(char* into, std::size_t most);
  // Hands all of `size` bytes over, in call order: what the network cannot take yet waits here.
  void write(const char* data, std::size_t size);
  std::size_t waiting() const { return out_.size() - outSent_; }
  // Stopped, the stream takes nothing from the network and tells nothing until it reads again.
  void setReading(bool reading);
  // Ends the connection once what waits has gone out (at once when nothing waits), then deletes
  // itself; nothing is told any more.
  void finish();

 private:
  void onReadable();
  void onWritable();
  std::size_t sendSome(const char* data, std::size_t size);
  void flushOut();
  void end(int error);
  void shut();

  qintptr descriptor_;
  Events events_;
  QSocketNotifier* reader_;
  QSocketNotifier* writer_;
  std::string out_;
  std::size_t outSent_ = 0;
  // What the network had when nobody read it in a readiness notification: held here, so that
  // the notification is not raised again and again, until the next read takes it.
  std::string held_;
  static constexpr std::size_t kHoldSize = 64 * 1024;
  bool reading_ = true;
  bool tookAny_ = false;
  bool ended_ = false;
  bool finishing_ = false;
};

}  // namespace wyrel::qt
