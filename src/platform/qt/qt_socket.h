// Socket on QTcpSocket and QTcpServer.
#pragma once

#include <QObject>
#include <map>
#include <string>

#include "platform/socket.h"

class QTcpServer;
class QTcpSocket;

namespace wyrel::qt {

class QtSocket : public Socket {
 public:
  // `name` is the source the socket's error notifications carry ("sckServer", ...).
  explicit QtSocket(std::string name);
  ~QtSocket() override;
  QtSocket(const QtSocket&) = delete;
  QtSocket& operator=(const QtSocket&) = delete;

  SocketState state() const override;
  void setLocalPort(int port) override { localPort_ = port; }
  int localPort() const override { return localPort_; }
  bool listen() override;
  void accept(long requestId) override;
  void connect(const std::string& host, int port) override;
  void send(const std::string& bytes) override;
  std::string receive() override;
  void close() override;

 private:
  void adopt(QTcpSocket* socket);
  void dropSocket();
  void dropServer();
  void onNewConnection(QTcpServer* server);
  void onSocketError(QTcpSocket* socket, int qtError);

  std::string name_;
  int localPort_ = 0;
  // Parent of every Qt object below, so that none outlives this socket.
  QObject owner_;
  QTcpServer* server_ = nullptr;
  QTcpSocket* socket_ = nullptr;
  std::map<long, QTcpSocket*> pending_;
  long nextRequest_ = 1;
};

// The Winsock error number for a Qt socket error, which the console line shows.
int WinsockErrorNumber(int qtError);

}  // namespace wyrel::qt
