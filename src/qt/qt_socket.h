// Socket on QTcpServer and QTcpSocket; an open connection is read and written through one
// Carrier: a NativeStream where the system allows, else a QtTcpStream.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/socket.h"
#include "qt/carrier.h"
#include "qt/native_stream.h"

class QTcpServer;
class QTcpSocket;

namespace wyrel::qt {

class QtSocket : public Socket {
 public:
  // `name` is the source the socket's error notifications carry ("sckServer", ...). `native`
  // carries the connections it accepts on NativeStream (where kNativeStreams), else QTcpSocket.
  explicit QtSocket(std::string name, bool native = kNativeStreams);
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
  void notifyAgain() override;

  // The most one reception takes, and the most a socket keeps of what the engine has not read
  // (an accepted connection; the one we make keeps nothing).
  static constexpr qint64 kReadBufferSize = kReceptionSize;

  // The process a connection that comes in must belong to (with its descendants), 0 for any:
  // one the system shows to belong to another program is turned away, told through `warn`.
  std::function<long long()> expectedPeer;
  std::function<void(const std::string&)> warn;

 private:
  // A connection the server took: a socket, or only its descriptor for a native stream.
  struct Incoming {
    QTcpSocket* socket = nullptr;
    qintptr descriptor = -1;
  };
  void carry(Carrier* carrier);
  Carrier::Events events();
  void onConnected(QTcpSocket* socket);
  void turnAway(const Incoming& incoming);
  void dropSocket();
  void dropServer();
  void onNewConnection(QTcpServer* server);
  bool admitted(const Incoming& incoming);
  void onConnectError(QTcpSocket* socket, int qtError);

  std::string name_;
  bool native_;
  int localPort_ = 0;
  // Parent of every Qt object below, so that none outlives this socket.
  QObject owner_;
  QTcpServer* server_ = nullptr;
  // The connection being made, until it is carried.
  QTcpSocket* connecting_ = nullptr;
  Carrier* carrier_ = nullptr;
  std::map<long, Incoming> pending_;
  long nextRequest_ = 1;
  bool reading_ = true;
  // The last reception took all the network had; the next notification says when there is more.
  bool drained_ = false;
  // A notification asked for by notifyAgain() is on its way.
  bool again_ = false;
  bool unknownPeerTold_ = false;
  std::unique_ptr<char[]> reception_;
};

// The Winsock error number for a Qt socket error, which the console line shows.
int WinsockErrorNumber(int qtError);

}  // namespace wyrel::qt
