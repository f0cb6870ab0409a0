// The server socket as the main window sees it: everything passes through unchanged, and every
// line that goes out is also told to the window, so that the console shows both sides.
#pragma once

#include <functional>
#include <string>

#include "platform/forwarding_socket.h"

namespace wyrel::app {

class EchoSocket : public ForwardingSocket {
 public:
  using ForwardingSocket::ForwardingSocket;

  // Each line sent, without its line feed.
  std::function<void(const std::string&)> sentLine;

  void send(const std::string& bytes) override;
  // The server's close, told apart in the console from the bot's own (the user's Disconnect,
  // the script's, a boot).
  void onClose() override {
    closedByServer = true;
    ForwardingSocket::onClose();
  }
  bool closedByServer = false;
};

}  // namespace wyrel::app
