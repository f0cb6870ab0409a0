// A connected TCP socket read and written with the system's own calls, watched by the event
// loop's notifiers. QTcpSocket costs every relayed line a size query, a copy through its buffer
// and notifiers switched off and on again; this costs a read and a write. POSIX systems only
// (their notifiers tell readiness for as long as it lasts; Windows' tell it once).
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <string>

#include "qt/carrier.h"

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

class NativeStream : public Carrier {
 public:
  // Takes `descriptor`, a connected TCP socket, and closes it when done with it.
  NativeStream(qintptr descriptor, Events events, QObject* parent);
  ~NativeStream() override;
  NativeStream(const NativeStream&) = delete;
  NativeStream& operator=(const NativeStream&) = delete;

  bool open() const override { return descriptor_ >= 0 && !ended_; }
  std::size_t read(char* into, std::size_t most) override;
  void write(const char* data, std::size_t size) override;
  std::size_t waiting() const override { return out_.size() - outSent_; }
  // Stopped, the stream also takes nothing from the network.
  void setReading(bool reading) override;
  void finish() override;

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
