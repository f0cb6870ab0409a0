// The context of one bot: everything the system keeps for the whole run. Hosts create one and
// plug their platform implementations into it; tests build a fresh one per case, and two bots
// can live in one process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "effects/variable_table.h"
#include "effects/walker_state.h"
#include "net/game_state.h"
#include "net/session_state.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/socket.h"
#include "platform/timer.h"
#include "profile/bot_profile.h"
#include "profile/settings.h"
#include "script/script_state.h"

namespace wyrel {

// What the trigger runner hands a fired trigger's lines to. The engine's own handlers call
// EvaluateCondition and ExecuteEffect; tests put a recording double in their place.
class TriggerHandlers {
 public:
  virtual ~TriggerHandlers() = default;
  virtual bool evaluateCondition(std::string& line, std::int16_t n) = 0;
  virtual void executeEffect(std::string& line, std::int16_t number) = 0;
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
  std::string receive() override { return {}; }
  void close() override {}

 private:
  int port_ = 0;
};

class Bot {
 public:
  Bot();
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  GameState game;
  BotProfile profile;
  VariableTable variables;
  ScriptState script;
  WalkerState walker;
  SessionState session;
  Settings settings;

  // The folder of the program's own files (data files, settings, command list); relative
  // paths of the profile resolve against `currentDirectory`.
  std::filesystem::path programFolder = ".";
  std::filesystem::path currentDirectory = ".";

  // Platform: never null. Each starts as a harmless default owned by the bot; hosts and tests
  // point them at their own implementations.
  Socket* sckServer;
  Socket* sckClient;
  Shell* shell;
  Timer* tmrScript;
  Timer* tmrMove;
  Processes* processes;
  Clock* clock;
  Random* random;
  TriggerHandlers* handlers;

  // Diagnostics that the user is not shown in a box (a file that cannot be written, ...).
  std::function<void(const std::string&)> logSink;
  // What happened, for transcripts and debugging (events raised, triggers fired).
  std::function<void(const std::string&)> traceSink;

  // The handlers that run the real conditions and effects, to plug back in after a double.
  TriggerHandlers* engineHandlers();

  void Log(const std::string& message) const;
  void Trace(const std::string& message) const;

 private:
  struct Defaults;
  std::unique_ptr<Defaults> defaults_;
};

}  // namespace wyrel
