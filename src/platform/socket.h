#pragma once

#include <cstddef>
#include <string>

namespace wyrel {

// Where a socket stands, numbered as the original socket control numbered its states; only
// Connected counts as an open connection.
enum class SocketState {
  Closed = 0,
  Listening = 2,
  Resolving = 4,
  Connecting = 6,
  Connected = 7,
  Closing = 8,
};

// What the engine is told about a socket. Every notification arrives on the one thread and is
// handled to completion before the next.
class SocketListener {
 public:
  virtual ~SocketListener() = default;
  virtual void onConnectionRequest(long requestId) = 0;
  virtual void onConnect() = 0;
  virtual void onDataArrival() = 0;
  // Bytes that were waiting to be written have been taken by the network. Raised from the
  // event loop only, never from inside send().
  virtual void onBytesWritten() = 0;
  // Raised only when the other side ends the connection.
  virtual void onClose() = 0;
  virtual void onError(int number, const std::string& description, long code,
                       const std::string& source) = 0;
};

// One event-driven TCP socket. The engine relies on exactly this: state() is Connected while a
// connection is open and anything else otherwise; send() hands the bytes over in full and in
// call order and never queues while closed; receive() appends every byte received and not yet
// read (several lines and part of one, possibly) and says how many; close() raises no close
// notification for a close the program asked for; an error notification does not close the
// socket by itself.
//
// A peer that reads slowly is met with back-pressure rather than memory: bytesToWrite() tells
// how much of what was sent still waits for the network, and setReading(false) makes the socket
// stop taking bytes from the network (the sending peer then waits) until setReading(true).
// While it is stopped the socket holds at most about one reception and raises no data
// notification; what it holds is handed out by the next receive(). Every connection begins
// reading.
class Socket {
 public:
  virtual ~Socket() = default;
  virtual SocketState state() const = 0;
  bool connected() const { return state() == SocketState::Connected; }

  virtual void setLocalPort(int port) = 0;
  virtual int localPort() const = 0;
  // Listens on the loopback interface; false when the port cannot be taken.
  virtual bool listen() = 0;
  virtual void accept(long requestId) = 0;
  virtual void connect(const std::string& host, int port) = 0;
  virtual void send(const std::string& bytes) = 0;
  virtual std::size_t receive(std::string& into) = 0;
  virtual void close() = 0;
  virtual std::size_t bytesToWrite() const = 0;
  virtual void setReading(bool reading) = 0;
  // Raises the data notification once more on a later turn of the event loop, after what else
  // waits by then (timers, signals, the other socket), while the connection is open and
  // reading: the engine has taken bytes it has not handled yet. Several calls before that turn
  // make one notification.
  virtual void notifyAgain() = 0;

  void setListener(SocketListener* listener) { listener_ = listener; }
  SocketListener* listener() const { return listener_; }

 private:
  SocketListener* listener_ = nullptr;
};

}  // namespace wyrel
