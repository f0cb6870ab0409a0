// The server socket as the main window sees it: everything passes through unchanged, and every
// line that goes out is also told to the window, so that the console shows both sides.
#pragma once

#include <functional>
#include <string>

#include "platform/socket.h"

namespace wyrel::app {

class EchoSocket : public Socket, private SocketListener {
 public:
  // Takes over the listener `inner` has and gives it back when it goes.
  explicit EchoSocket(Socket& inner);
  ~EchoSocket() override;
  EchoSocket(const EchoSocket&) = delete;
  EchoSocket& operator=(const EchoSocket&) = delete;

  Socket& inner() { return inner_; }
  // Each line sent, without its line feed.
  std::function<void(const std::string&)> sentLine;

  SocketState state() const override { return inner_.state(); }
  void setLocalPort(int port) override { inner_.setLocalPort(port); }
  int localPort() const override { return inner_.localPort(); }
  bool listen() override { return inner_.listen(); }
  void accept(long requestId) override { inner_.accept(requestId); }
  void connect(const std::string& host, int port) override { inner_.connect(host, port); }
  void send(const std::string& bytes) override;
  std::size_t receive(std::string& into) override { return inner_.receive(into); }
  void close() override { inner_.close(); }
  std::size_t bytesToWrite() const override { return inner_.bytesToWrite(); }
  void setReading(bool reading) override { inner_.setReading(reading); }

 private:
  void onConnectionRequest(long requestId) override {
    if (listener()) listener()->onConnectionRequest(requestId);
  }
  void onConnect() override {
    if (listener()) listener()->onConnect();
  }
  void onDataArrival() override {
    if (listener()) listener()->onDataArrival();
  }
  void onBytesWritten() override {
    if (listener()) listener()->onBytesWritten();
  }
  void onClose() override {
    if (listener()) listener()->onClose();
  }
  void onError(int number, const std::string& description, long code,
               const std::string& source) override {
    if (listener()) listener()->onError(number, description, code, source);
  }

  Socket& inner_;
};

}  // namespace wyrel::app
