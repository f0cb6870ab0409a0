// The session: what happens on the two sockets once a connection is asked for. Connect itself
// (the profile checks, proxy.ini, starting the client) lives in connect.cpp.
#include "net/session.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "bot/bot.h"
#include "bot/user_files.h"
#include "effects/outgoing_commands.h"
#include "net/apply_events.h"
#include "net/connect.h"
#include "platform/files.h"
#include "script/events.h"
#include "script/run_script.h"
#include "text/ini_lines.h"
#include "text/text.h"

namespace wyrel {

namespace {

void SetMenus(Bot& bot, bool connect, bool disconnect, bool standAlone) {
  bot.shell->setMenuEnabled(MenuItem::Connect, connect);
  bot.shell->setMenuEnabled(MenuItem::Disconnect, disconnect);
  bot.shell->setMenuEnabled(MenuItem::StandAloneMode, standAlone);
}

void Raise(Bot& bot, std::int16_t event) {
  RunScript(bot, event);
}

using LineHandler = std::function<bool(const std::string&)>;

// Where the line splitter stands within a line that outgrew the tail bound.
struct LineState {
  bool overlong = false;
  bool overlongPassed = false;
};

// Hands the complete lines in `buffer` to `handle` (a line past the tail bound only its first
// kMaxLineTail bytes), at most `budget` of them (each counted off it), appends what is passed
// on, byte for byte, to `out`, and leaves in `buffer` the rest: only the unterminated rest,
// unless the budget ran out first, which it says. The bytes before `scanFrom` hold no line
// feed. `line` is the room the handled line is copied into.
bool SplitLines(std::string& buffer, std::size_t scanFrom, LineState& state, std::string& line,
                const LineHandler& handle, std::string& out, std::size_t& budget) {
  const char* const data = buffer.data();
  const std::size_t size = buffer.size();
  std::size_t start = 0;
  std::size_t pos = scanFrom;
  bool spent = false;
  while (true) {
    const void* found = pos < size ? std::memchr(data + pos, '\n', size - pos) : nullptr;
    const std::size_t lf = found ? static_cast<std::size_t>(static_cast<const char*>(found) - data)
                                 : std::string::npos;
    if (state.overlong) {
      // The rest of a line whose head was handled: passed on as its head was, not read again.
      const std::size_t end = found ? lf + 1 : size;
      if (state.overlongPassed) out.append(data + start, end - start);
      start = end;
      if (!found) break;
      state.overlong = false;
      pos = start;
      continue;
    }
    if (!found) break;
    if (budget == 0) {
      spent = true;
      break;
    }
    --budget;
    // The same line reads the same however the network cut it.
    line.assign(data + start, std::min(lf - start, kMaxLineTail));
    if (handle(line)) out.append(data + start, lf + 1 - start);
    start = pos = lf + 1;
  }
  if (!spent && !state.overlong && size - start > kMaxLineTail) {
    if (budget > 0) --budget;
    line.assign(data + start, kMaxLineTail);
    state.overlongPassed = handle(line);
    if (state.overlongPassed) out.append(data + start, size - start);
    state.overlong = true;
    start = size;
  }
  buffer.erase(0, start);
  return spent;
}

bool StillConnecting(const Socket& socket) {
  const SocketState state = socket.state();
  return state == SocketState::Resolving || state == SocketState::Connecting;
}

// Whether reading from `socket` has to wait: its bytes are held for a connection that is not
// open yet, or they would make more wait for a peer that does not read. That peer is the side
// they are passed on to, or this side itself for the bot's answers.
bool MustWait(const Socket& socket, const Direction& from, const Socket& other, std::size_t bound) {
  if (!socket.connected()) return false;
  if (StillConnecting(other)) return from.held.size() > bound;
  return (other.connected() && other.bytesToWrite() > bound) || socket.bytesToWrite() > bound;
}

// The one writer of what goes to a side: the relayed lines that wait for it go first, then the
// bot's own bytes, if any. Relayed lines for a side that is no longer connected are dropped.
void Deliver(Socket& socket, Direction& to, const std::string* own) {
  if (!to.pending.empty()) {
    // Taken out first: a send may let the bot add to it again (the next reception's lines).
    std::string out;
    out.swap(to.pending);
    if (socket.connected()) socket.send(out);
    out.clear();
    if (to.pending.empty()) to.pending.swap(out);  // keeps the room for the next reception
  }
  if (own != nullptr) socket.send(*own);
}

// Reads the socket of side `from`, one turn of the event loop's worth: every reception, also
// one that arrived while a line was being handled, goes through in order, and what is passed
// on goes to `other`, the socket of side `to`, in one send per reception. A turn handles at
// most kLinesPerTurn lines and reads at most kBytesPerTurn bytes: the rest waits, lines already
// read in `from.held` (the socket is asked to notify again) and the others in the system, whose
// peer then waits. So a flood, however slowly its lines are handled, leaves the signals, the
// timers and the other socket their turns. Bytes are dropped once the socket is no longer
// connected. While `other` is still connecting the bytes are held unread, and reading stops
// whenever MustWait says so.
void Receive(Socket& socket, Direction& from, Socket& other, Direction& to, std::size_t bound,
             const LineHandler& handle) {
  if (!socket.connected()) return;
  if (from.receiving) return;  // the handler in progress reads these bytes after its own
  if (from.paused) return;     // read again when what waits has drained
  from.receiving = true;
  std::string buffer = std::move(from.tail);
  from.tail.clear();
  LineState state{from.overlong, from.overlongPassed};
  unsigned current = from.generation;
  std::size_t budget = kLinesPerTurn;
  std::size_t read = 0;
  while (!from.paused) {
    if (StillConnecting(other)) {
      if (socket.receive(from.held) == 0) break;
    } else {
      const std::size_t scanFrom = buffer.size();
      if (!from.held.empty()) {
        buffer += from.held;
        from.held.clear();
      } else if (read >= kBytesPerTurn) {
        break;  // the system holds the rest, and says so again on the next turn
      } else {
        const std::size_t got = socket.receive(buffer);
        if (got == 0) break;
        read += got;
      }
      const bool spent = SplitLines(buffer, scanFrom, state, from.line, handle, to.pending, budget);
      Deliver(other, to, nullptr);
      if (spent && socket.connected() && from.generation == current) {
        // Read but not handled: first in line on the next turn.
        from.held = std::move(buffer);
        buffer.clear();
        socket.notifyAgain();
        break;
      }
    }
    if (!socket.connected()) break;
    if (MustWait(socket, from, other, bound)) {
      from.paused = true;
      socket.setReading(false);
    }
    // A new connection began while these lines were handled: its bytes start afresh.
    if (from.generation != current) {
      buffer.clear();
      state = LineState{};
      current = from.generation;
    }
  }
  from.receiving = false;
  // A connection that ended while its lines were handled leaves nothing for the next one.
  if (socket.connected()) {
    from.tail = std::move(buffer);
    from.overlong = state.overlong;
    from.overlongPassed = state.overlongPassed;
  } else {
    from.tail.clear();
    from.held.clear();
    from.overlong = false;
    from.overlongPassed = false;
  }
}

// A connection that ends or starts afresh takes with it the bytes that came from it and the
// lines that were waiting to go to it. Lines it sent before it ended still go to the other
// side, as every line of a reception does. A new connection begins reading.
void ForgetLines(Direction& side) {
  ++side.generation;
  side.tail.clear();
  side.held.clear();
  side.pending.clear();
  side.overlong = false;
  side.overlongPassed = false;
  side.paused = false;
}

// Reads again from each side that waited, once what it waited for has drained (or its peer
// has gone); what the socket held meanwhile is handled at once.
void ResumeReading(Bot& bot) {
  SessionState& s = bot.session;
  const std::size_t bound = bot.settings.backlogBytes;
  if (s.server.paused && !MustWait(*bot.sckServer, s.server, *bot.sckClient, bound)) {
    s.server.paused = false;
    bot.sckServer->setReading(true);
    OnServerData(bot);
  }
  if (s.client.paused && !MustWait(*bot.sckClient, s.client, *bot.sckServer, bound)) {
    s.client.paused = false;
    bot.sckClient->setReading(true);
    OnClientData(bot);
  }
}

// The lines the game client sent while the server connection was being made, when it failed:
// they are dropped (and the rest of a line cut among them with them), and the console says
// how many.
void DropHeldClientLines(Bot& bot) {
  Direction& client = bot.session.client;
  if (client.held.empty()) return;
  std::size_t lines =
      static_cast<std::size_t>(std::count(client.held.begin(), client.held.end(), '\n'));
  if (client.held.back() != '\n') {
    ++lines;
    client.overlong = true;
    client.overlongPassed = false;
  }
  const bool more = client.paused;  // the network holds more that the bot never read
  client.held.clear();
  client.tail.clear();
  const std::string count =
      (more ? "at least " : "") + text::Decimal(static_cast<long long>(lines));
  bot.shell->consoleAppend(count + (lines == 1 && !more ? " line" : " lines") +
                           " from the game client " + (lines == 1 && !more ? "was" : "were") +
                           " not delivered: the game server connection failed.");
}

// The character for one "spec=" digit; anything but a digit counts as 0.
std::string SpecLetter(const std::string& value, std::size_t index) {
  const char c = index < value.size() ? value[index] : '0';
  const int digit = text::IsDigit(c) ? c - '0' : 0;
  return std::string(1, static_cast<char>(32 + digit));
}

std::filesystem::path CharacterPath(const Bot& bot) {
  return files::ResolveExisting(UserPath(bot, bot.profile.furcadiaCharacter()));
}

void StandAloneLogin(Bot& bot) {
  std::string bytes;
  std::string why = "no character file in the profile (FurcadiaCharacter=)";
  if (bot.profile.furcadiaCharacter().empty() ||
      !files::ReadText(CharacterPath(bot), bytes, files::kDefaultMaxReadBytes, &why)) {
    bot.Log("the character file cannot be read: " + bot.profile.furcadiaCharacter() + " (" + why +
            ")");
    return;
  }
  GameState& g = bot.game;
  // Every line counts, whatever section it is in.
  ini::ForEachLine(bytes, ini::Style::Verbatim, [&](const ini::Line& line) {
    if (!line.hasKey) return;
    const std::string value(line.value);
    if (line.key == "name") {
      g.wyrelName = value;
    } else if (line.key == "password") {
      g.wyrelPassword = value;
    } else if (line.key == "desc") {
      g.wyrelDesc = value;
    } else if (line.key == "colors") {
      g.wyrelColors = text::Left(value, 10);
    } else if (line.key == "spec") {
      g.wyrelGender = SpecLetter(value, 0);
      g.wyrelSpecies = SpecLetter(value, 1);
      g.wyrelMarkings = SpecLetter(value, 2);
    }
  });
  bot.shell->setStatusPanel(1, text::ReplaceAll(g.wyrelName, "|", " "));
  // The login goes out as the character file has it: a password such as "pass[map]" must
  // reach the server unchanged, not expanded like a script's text.
  SendRawVerbatim(bot, "connect " + g.wyrelName + " " + g.wyrelPassword + "\ncolor " +
                           g.wyrelColors + g.wyrelGender + g.wyrelSpecies + g.wyrelMarkings + "\n");
  SendDesc(bot, g.wyrelDesc);
}

std::string ErrorLine(const char* which, int number, const std::string& description, long code,
                      const std::string& source) {
  return std::string(which) + " Socket Error " + text::Decimal(number) + ": " + description + " (" +
         text::Decimal(code) + ": " + source + ")";
}

class SessionListener : public SocketListener {
 public:
  SessionListener(Bot& bot, bool server) : bot_(bot), server_(server) {}
  void onConnectionRequest(long requestId) override {
    if (!server_) OnClientConnectionRequest(bot_, requestId);
  }
  void onConnect() override {
    if (server_) OnServerConnected(bot_);
  }
  void onDataArrival() override {
    if (server_) {
      OnServerData(bot_);
    } else {
      OnClientData(bot_);
    }
  }
  void onBytesWritten() override { ResumeReading(bot_); }
  void onClose() override {
    if (server_) {
      OnServerClosed(bot_);
    } else {
      OnClientClosed(bot_);
    }
  }
  void onError(int number, const std::string& description, long code,
               const std::string& source) override {
    if (server_) {
      OnServerError(bot_, number, description, code, source);
    } else {
      OnClientError(bot_, number, description, code, source);
    }
  }

 private:
  Bot& bot_;
  bool server_;
};

}  // namespace

void Disconnect(Bot& bot) {
  // Leaving also gives up a reconnect that was waiting; event 3 below may ask for a new one.
  bot.tmrReconnect->setEnabled(false);
  SetMenus(bot, true, false, false);
  // Whatever state the connection was in, none is left: the panel must not go on saying
  // "Connected".
  bot.shell->setStatusPanel(2, kStatusDisconnected);
  bot.sckClient->close();
  ForgetLines(bot.session.client);
  const bool serverWasOpen = bot.sckServer->connected();
  // Closed also while it is still connecting: an attempt the user has left behind would
  // otherwise open the session after all.
  bot.sckServer->close();
  ForgetLines(bot.session.server);
  // The client goes before event 3 runs: a reconnect from that event starts a client of its
  // own, and ending the client afterwards would end that new one and keep the old.
  CloseClientWindow(bot);
  if (serverWasOpen) Raise(bot, event::kDisconnected);
  // A stop: what the script wrote is on disk now.
  bot.dataFiles.flush();
}

void StandAloneMode(Bot& bot) {
  bot.shell->setMenuEnabled(MenuItem::StandAloneMode, false);
  bot.sckClient->close();
  ForgetLines(bot.session.client);
  CloseClientWindow(bot);
  ResumeReading(bot);
}

bool ProcessClientLine(Bot& bot, const std::string& line) {
  return ApplyClientEvent(bot, ReadClientLine(line));
}

void SendToPeer(Bot& bot, Peer peer, const std::string& bytes) {
  if (peer == Peer::Server) {
    Deliver(*bot.sckServer, bot.session.server, &bytes);
  } else {
    Deliver(*bot.sckClient, bot.session.client, &bytes);
  }
}

void CloseClientWindow(Bot& bot) {
  if (bot.profile.closeClient != 1 || !bot.session.clientStarted) return;
  bot.processes->endStarted();
  bot.session.clientStarted = false;
}

void OnServerConnected(Bot& bot) {
  ResetGameState(bot.game);
  bot.script.scriptClockSeconds = 0;
  bot.script.scriptClockMinutes = 0;
  ForgetLines(bot.session.server);
  NoteSessionStarted(bot);
  SetMenus(bot, false, true, bot.sckClient->connected());
  bot.shell->consoleClear();
  bot.shell->setStatusPanel(2, kStatusConnected);
  // Only 1 is proxy mode; any other value, also one edited by hand, logs in alone.
  if (bot.profile.connectClient != 1) StandAloneLogin(bot);
  Raise(bot, event::kConnected);
  // What the game client sent while this connection was being made goes now, handled as
  // every client line is.
  ResumeReading(bot);
  OnClientData(bot);
}

void OnServerData(Bot& bot) {
  Receive(*bot.sckServer, bot.session.server, *bot.sckClient, bot.session.client,
          bot.settings.backlogBytes, [&bot](const std::string& line) {
            if (bot.observer) bot.observer->serverLine(line);
            HandleServerLine(bot, line);
            return true;  // every server line reaches the client, whatever the parser did
          });
}

void OnServerClosed(Bot& bot) {
  SetMenus(bot, true, false, false);
  bot.shell->setStatusPanel(2, kStatusDisconnected);
  ForgetLines(bot.session.server);
  CloseClientWindow(bot);
  Raise(bot, event::kDisconnected);
  bot.dataFiles.flush();
  ResumeReading(bot);
}

std::string ServerFailureText(const Bot& bot, int number, const std::string& description) {
  const SessionState& s = bot.session;
  const std::string server = s.triedAddress.empty()
                                 ? std::string("the game server")
                                 : s.triedAddress + " port " + text::Decimal(s.triedPort);
  // The numbers are the Winsock ones the socket reports on every system.
  std::string what, remedy;
  switch (number) {
    case 10061:
      what = "the server refused the connection: nothing listens on that port there";
      remedy = "check the game server's address and port";
      break;
    case 11001:
      what = "no host of that name is known";
      remedy = "check the spelling of the address and that this computer is online";
      break;
    case 10060:
      what = "the server did not answer in time";
      remedy = "check the address and port, and that no firewall stops the connection";
      break;
    case 10050:
    case 10051:
      what = "the network is down or cannot reach the server";
      remedy = "check that this computer is online";
      break;
    case 10013:
      what = "the system did not allow the connection";
      remedy = "check the firewall and the security settings";
      break;
    case 10053:
    case 10054:
      what = "the server or the network ended it";
      remedy = "try again later; if it keeps happening, check the network";
      break;
    default:
      what = description.empty() ? "the connection failed" : description;
      remedy = "check the game server's address and port, and the network";
      break;
  }
  const std::string where =
      " (the address comes from Address= in settings.ini or --address, "
      "the port from Port= in the profile or --port)";
  const bool ended = number == 10053 || number == 10054;
  return (ended ? "The connection to " + server + " ended: "
                : "Could not connect to " + server + ": ") +
         what + ". What to do: " + remedy +
         (remedy.find("address") != std::string::npos ? where : std::string()) + ".";
}

void OnServerError(Bot& bot, int number, const std::string& description, long code,
                   const std::string& source) {
  bot.sckServer->close();
  ForgetLines(bot.session.server);
  // No session is left to end, so Connect is offered again; Disconnect stays only while a game
  // client is still attached and can be let go.
  SetMenus(bot, true, bot.sckClient->connected(), false);
  bot.shell->setStatusPanel(2, kStatusFailed);
  bot.shell->consoleAppend(ErrorLine("Server", number, description, code, source));
  // The line above is the system's own; this one says it for a person.
  bot.shell->consoleAppend(ServerFailureText(bot, number, description));
  DropHeldClientLines(bot);
  ResumeReading(bot);
}

void OnClientConnectionRequest(Bot& bot, long requestId) {
  // One client per session: once accepted, the socket holds it and is no longer listening.
  if (bot.sckClient->connected()) return;
  bot.sckClient->close();
  bot.sckClient->accept(requestId);
  ForgetLines(bot.session.client);
  if (bot.settings.serverAddresses.empty()) {
    bot.Log("no game server address is set; the server is not connected");
    return;
  }
  bot.shell->setStatusPanel(2, kStatusConnecting);
  bot.session.triedAddress = bot.settings.serverAddresses.front();
  bot.session.triedPort = bot.profile.port;
  bot.sckServer->connect(bot.settings.serverAddresses.front(), bot.profile.port);
}

void OnClientData(Bot& bot) {
  Receive(*bot.sckClient, bot.session.client, *bot.sckServer, bot.session.server,
          bot.settings.backlogBytes, [&bot](const std::string& line) {
            if (bot.observer) bot.observer->clientLine(line);
            return ProcessClientLine(bot, line);
          });
}

void OnClientClosed(Bot& bot) {
  bot.shell->setMenuEnabled(MenuItem::StandAloneMode, false);
  ForgetLines(bot.session.client);
  CloseClientWindow(bot);
  ResumeReading(bot);
}

void OnClientError(Bot& bot, int number, const std::string& description, long code,
                   const std::string& source) {
  bot.shell->consoleAppend(ErrorLine("Client", number, description, code, source));
  CloseClientWindow(bot);
}

void AttachSession(Bot& bot) {
  SessionState& s = bot.session;
  if (!s.serverListener) s.serverListener = std::make_unique<SessionListener>(bot, true);
  if (!s.clientListener) s.clientListener = std::make_unique<SessionListener>(bot, false);
  bot.sckServer->setListener(s.serverListener.get());
  bot.sckClient->setListener(s.clientListener.get());
}

}  // namespace wyrel
