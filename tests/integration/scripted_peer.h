// A scripted end of a TCP connection, for the stand-ins of the game server and the game client.
//
// A script is a list of lines, one step each:
//   TEXT          sends TEXT and a line feed
//   <raw>TEXT     sends TEXT as it is; \n, \r, \\ and \xHH are decoded
//   <pause>       lets 150 ms pass (<pause N> for N ms), so that what follows is a new reception
//   <wait>TEXT    waits until TEXT has been received (after what earlier waits matched)
//   <close>       ends the connection
//   # ...         a comment
#pragma once

#include <QTcpSocket>
#include <functional>
#include <string>
#include <vector>

namespace wyrel::fake {

struct Step {
  enum class Kind { Send, Pause, Wait, Close } kind = Kind::Send;
  std::string text;
  int milliseconds = 0;
};

std::vector<Step> ParseScript(const std::vector<std::string>& lines);
std::vector<std::string> ReadLines(const std::string& path);
std::string Unescape(const std::string& text);

class ScriptedPeer {
 public:
  // Takes over `socket` (not owned) and runs `steps` on it once start() is called.
  ScriptedPeer(QTcpSocket* socket, std::vector<Step> steps);
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  void start();
  const std::string& received() const { return received_; }
  bool closed() const { return closed_; }
  // Called with every reception and when the connection has ended.
  std::function<void(const std::string&)> onReceived;
  std::function<void()> onClosed;

 private:
  void run();
  QTcpSocket* socket_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::size_t matched_ = 0;
  std::string received_;
  bool waiting_ = false;
  bool closed_ = false;
};

}  // namespace wyrel::fake
