#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/socket.h"

namespace wyrel {

// What the session keeps between notifications for one of its two sides (the game server or
// the game client): the bytes that came from that side and are not yet a whole line, and the
// lines that wait to go to it.
struct Direction {
  // The unterminated tail of the last reception, completed by the next one. Between receptions
  // it is also the buffer the next one is read into, so that its room is reused.
  std::string tail;
  // Bytes that came while the other side's connection was still being made, not yet split:
  // their lines are handled once it is open, and go to it then.
  std::string held;
  // Reading has stopped: too much waits for a peer that does not read (or is held), so this
  // side's own peer has to wait until that drains.
  bool paused = false;
  // Room for the line being handled, reused from line to line.
  std::string line;
  // Lines of the other side's reception in progress that wait to be passed on to this side in
  // one piece. Whatever the bot sends to this side meanwhile goes after them, so nothing
  // overtakes a line that came first.
  std::string pending;
  // A line has outgrown the tail bound: its head went to the line handling, and the rest up to
  // its line feed is passed on (or held back) as that line was, without being read again.
  bool overlong = false;
  bool overlongPassed = false;
  // A reception is being handled; a data notification raised from inside it (a modal box lets
  // events run) leaves its bytes to the handler in progress, which keeps the order of lines.
  bool receiving = false;
  // Counts the connections this side has begun or ended, so that a handler in progress notices
  // that the bytes it holds belong to a connection that is gone.
  unsigned generation = 0;
};

// What the connection keeps between notifications.
struct SessionState {
  // The game client the bot started is running and ours to end (the window of the original
  // design): set when the client is started, cleared when it is ended.
  bool clientStarted = false;
  // The game server chosen in the configuration dialog's address and port boxes, for the
  // stand-alone connection; empty until the dialog (or a host) sets them, and then the dialog's
  // own first choice for the profile is used (StandAloneAddress, StandAlonePort).
  std::string selectedAddress;
  std::string selectedPort;
  // The game server the bot last tried to connect to, for the words of a failure.
  std::string triedAddress;
  int triedPort = 0;
  // The game server's side and the game client's side of the session.
  Direction server;
  Direction client;
  // Reconnecting from a script: when the current session began (monotonic seconds, negative
  // before the first), and how many sessions in a row ended too soon, which sets the wait
  // before the next attempt.
  double sessionStartedAt = -1;
  int shortSessions = 0;
  // The listeners AttachSession puts on the two sockets.
  std::unique_ptr<SocketListener> serverListener;
  std::unique_ptr<SocketListener> clientListener;
};

// A peer that never sends a line feed cannot make the bot hold more than this per socket.
inline constexpr std::size_t kMaxLineTail = 64 * 1024;
// What one data notification handles at most before the event loop has its turn again (the
// signals, the timers, the other socket): so many lines, and so many bytes read.
inline constexpr std::size_t kLinesPerTurn = 1024;
inline constexpr std::size_t kBytesPerTurn = 256 * 1024;

}  // namespace wyrel
