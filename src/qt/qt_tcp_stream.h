// The carrier on a connected QTcpSocket: for Windows, and wherever no native stream can be had.
#pragma once

#include "qt/carrier.h"

class QTcpSocket;

namespace wyrel::qt {

class QtTcpStream : public Carrier {
 public:
  // Takes `socket`, connected. `announce`: what arrived before it was taken (or its close) is
  // told on the next turn of the event loop, as no signal will tell it.
  QtTcpStream(QTcpSocket* socket, Events events, bool announce, QObject* parent);
  QtTcpStream(const QtTcpStream&) = delete;
  QtTcpStream& operator=(const QtTcpStream&) = delete;

  bool open() const override;
  std::size_t read(char* into, std::size_t most) override;
  void write(const char* data, std::size_t size) override;
  std::size_t waiting() const override;
  // A QTcpSocket's buffer is bounded, so nothing needs stopping.
  void setReading(bool) override {}
  void finish() override;

 private:
  void lose();

  QTcpSocket* socket_;
  Events events_;
  bool sending_ = false;
  // The connection ended under a read or a write, and that is being told.
  bool lost_ = false;
};

}  // namespace wyrel::qt
