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
  std::size_t receive(std::string& into) override;
  void close() override;
  std::size_t bytesToWrite() const override;
  void setReading(bool reading) override;

  // What Qt keeps of a connection's bytes before the engine reads them: one reception at most,
  // and all a stopped socket holds before the sending peer has to wait.
  static constexpr qint64 kReadBufferSize = 64 * 1024;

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
  bool reading_ = true;
  bool sending_ = false;
};

// The Winsock error number for a Qt socket error, which the console line shows.
int WinsockErrorNumber(int qtError);

}  // namespace wyrel::qt
