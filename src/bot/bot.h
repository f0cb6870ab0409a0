// The context of one bot: everything the system keeps for the whole run. Hosts create one and
// plug their platform implementations into it; tests build a fresh one per case, and two bots
// can live in one process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bot/bot_profile.h"
#include "bot/data_file_store.h"
#include "bot/game_state.h"
#include "bot/input_observer.h"
#include "bot/outbox.h"
#include "bot/script_state.h"
#include "bot/session_state.h"
#include "bot/settings_file.h"
#include "bot/variable_table.h"
#include "bot/walker_state.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/socket.h"
#include "platform/timer.h"

namespace wyrel {

// What the trigger runner hands a fired trigger's lines to. The engine's own handlers call
// EvaluateCondition and ExecuteEffect; tests put a recording double in their place.
class TriggerHandlers {
 public:
  virtual ~TriggerHandlers() = default;
  // The line of (1:n) or (5:n), n as the script writes it; a handler may rewrite the line.
  virtual bool evaluateCondition(std::string& line, std::int16_t n) = 0;
  virtual void executeEffect(std::string& line, std::int16_t n) = 0;
};

// A socket that is never connected, so that sends are dropped until a host plugs in its own.
class ClosedSocket : public Socket {
 public:
  SocketState state() const override { return SocketState::Closed; }
  void setLocalPort(int port) override { port_ = port; }
  int localPort() const override { return port_; }
  bool listen() override { return false; }
  void accept(long) override {}
  void connect(const std::string&, int) override {}
  void send(const std::string&) override {}
  std::size_t receive(std::string&) override { return 0; }
  void close() override {}
  std::size_t bytesToWrite() const override { return 0; }
  void setReading(bool) override {}
  void notifyAgain() override {}

 private:
  int port_ = 0;
};

class ExplainSink;
class Bot;

// What a new bot is made with besides its state: the makers of its trigger handlers and its
// outbox. Those live in folders above this one (effects/, net/), so whoever assembles a bot
// hands them in; the engine's own are EngineParts() (engine/engine_bot.h).
struct BotParts {
  std::unique_ptr<TriggerHandlers> (*handlers)(Bot&);
  std::unique_ptr<Outbox> (*outbox)(Bot&);
};

class Bot {
 public:
  explicit Bot(const BotParts& parts);
  virtual ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  GameState game;
  BotProfile profile;
  VariableTable variables;
  ScriptState script;
  WalkerState walker;
  SessionState session;
  Settings settings;
  // The script's data files as the effects and conditions have them; what a reading condition
  // loads is kept as well, so it is mutable. Written out at every stop (and by ~Bot).
  mutable DataFileStore dataFiles;

  // The folder of the program's own files (data files, settings, command list); relative
  // paths of the profile resolve against `currentDirectory`.
  std::filesystem::path programFolder = ".";
  std::filesystem::path currentDirectory = ".";
  // The program's own files that only a host knows by name (the open profile and script, its
  // user settings), asked afresh each time so that they follow the user's choice: a data file
  // is never one of them (bot/own_files.h).
  std::vector<std::function<std::string()>> ownFiles;

  // Platform: never null. Each starts as a harmless default owned by the bot; hosts and tests
  // point them at their own implementations.
  Socket* sckServer;
  Socket* sckClient;
  Shell* shell;
  Timer* tmrScript;
  Timer* tmrMove;
  // Fires once for a reconnect that waits (OnReconnectTimer).
  Timer* tmrReconnect;
  Processes* processes;
  Clock* clock;
  Random* random;
  TriggerHandlers* handlers;
  // Where the effects and the bot's own replies hand their commands: the session.
  Outbox* outbox;
  // Told of every line, tick and move the bot takes in; null when nobody listens.
  InputObserver* observer = nullptr;

  // Diagnostics that the user is not shown in a box (a file that cannot be written, ...).
  std::function<void(const std::string&)> logSink;
  // What happened, for transcripts and debugging (events raised, triggers fired).
  std::function<void(const std::string&)> traceSink;
  // A word for the user about what the bot does not do and why, which a host with a console
  // shows there as well as in its log; null: the log alone.
  std::function<void(const std::string&)> noticeSink;
  // What the runner made of each event, for hosts that explain a script (script/explain.h);
  // null unless one asks.
  ExplainSink* explainSink = nullptr;

  // The handlers that run the real conditions and effects, to plug back in after a double.
  TriggerHandlers* engineHandlers();

  void Log(const std::string& message) const;
  // Logs `message` only the first time `key` comes: a fault a remote player can repeat at will
  // must not fill the log.
  void LogOnce(const std::string& key, const std::string& message) const;
  void Trace(const std::string& message) const;
  // `message` to noticeSink (or the log), only the first time `key` comes.
  void NoticeOnce(const std::string& key, const std::string& message) const;

 private:
  struct Defaults;
  std::unique_ptr<Defaults> defaults_;
  mutable std::set<std::string> loggedOnce_;
};

}  // namespace wyrel
