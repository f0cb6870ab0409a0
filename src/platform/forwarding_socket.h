// A socket that stands in front of another one: every call and every notification passes
// through unchanged unless a subclass overrides it. Hosts and tools that want to see what goes
// in and out of a bot's socket (the window's console echo, the session recorder) derive from it,
// so the pass-through is written once and a new Socket call cannot be forgotten in one of them.
#pragma once

#include <string>

#include "platform/socket.h"

namespace wyrel {

// A listener that passes every notification on to `target()`, so that one which watches a
// socket for some of them overrides only those and cannot drop the rest.
class ForwardingListener : public SocketListener {
 public:
  void onConnectionRequest(long requestId) override {
    if (SocketListener* to = target()) to->onConnectionRequest(requestId);
  }
  void onConnect() override {
    if (SocketListener* to = target()) to->onConnect();
  }
  void onDataArrival() override {
    if (SocketListener* to = target()) to->onDataArrival();
  }
  void onBytesWritten() override {
    if (SocketListener* to = target()) to->onBytesWritten();
  }
  void onClose() override {
    if (SocketListener* to = target()) to->onClose();
  }
  void onError(int number, const std::string& description, long code,
               const std::string& source) override {
    if (SocketListener* to = target()) to->onError(number, description, code, source);
  }

 protected:
  virtual SocketListener* target() const = 0;
};

class ForwardingSocket : public Socket, public ForwardingListener {
 public:
  // Takes over the listener `inner` has; gives it back when it goes, if it still has it.
  explicit ForwardingSocket(Socket& inner) : inner_(inner) {
    setListener(inner_.listener());
    inner_.setListener(this);
  }
  ~ForwardingSocket() override { giveBackListener(); }
  ForwardingSocket(const ForwardingSocket&) = delete;
  ForwardingSocket& operator=(const ForwardingSocket&) = delete;

  Socket& inner() const { return inner_; }
  void giveBackListener() {
    if (inner_.listener() == this) inner_.setListener(listener());
  }

  SocketState state() const override { return inner_.state(); }
  void setLocalPort(int port) override { inner_.setLocalPort(port); }
  int localPort() const override { return inner_.localPort(); }
  bool listen() override { return inner_.listen(); }
  void accept(long requestId) override { inner_.accept(requestId); }
  void connect(const std::string& host, int port) override { inner_.connect(host, port); }
  void send(const std::string& bytes) override { inner_.send(bytes); }
  std::size_t receive(std::string& into) override { return inner_.receive(into); }
  void close() override { inner_.close(); }
  std::size_t bytesToWrite() const override { return inner_.bytesToWrite(); }
  void setReading(bool reading) override { inner_.setReading(reading); }
  void notifyAgain() override { inner_.notifyAgain(); }

 protected:
  SocketListener* target() const override { return listener(); }

 private:
  Socket& inner_;
};

}  // namespace wyrel
