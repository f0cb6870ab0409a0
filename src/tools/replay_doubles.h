// The world as a transcript sees it: sockets, shell, clock and processes that write what the
// engine does to them as output lines instead of doing it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/socket.h"

namespace wyrel::replay {

using Output = std::function<void(const std::string&)>;

// A socket without a network. Every send becomes one output line per protocol line, behind
// `prefix`; the transcript decides when it connects, closes and what arrives.
class ReplaySocket : public Socket {
 public:
  ReplaySocket(std::string prefix, bool maskLogin, bool reportClose, Output out);

  SocketState state() const override { return state_; }
  void setLocalPort(int port) override { localPort_ = port; }
  int localPort() const override { return localPort_; }
  bool listen() override;
  void accept(long requestId) override;
  void connect(const std::string& host, int port) override;
  void send(const std::string& bytes) override;
  std::size_t receive(std::string& into) override;
  void close() override;
  // The transcript's peers read everything at once.
  std::size_t bytesToWrite() const override { return 0; }
  void setReading(bool) override {}

  bool listening() const { return state_ == SocketState::Listening; }
  // The other side: the connection opens, bytes arrive, the connection ends.
  void open() { state_ = SocketState::Connected; }
  void arrive(const std::string& bytes);
  void drop() {
    state_ = SocketState::Closed;
    pending_.clear();
  }

 private:
  std::string prefix_;
  bool maskLogin_;
  bool reportClose_;
  Output out_;
  SocketState state_ = SocketState::Closed;
  int localPort_ = 0;
  std::string pending_;
};

// The login line's password never reaches the output.
std::string MaskLogin(const std::string& line);

class ReplayShell : public Shell {
 public:
  explicit ReplayShell(Output out) : out_(std::move(out)) {}
  void consoleAppend(const std::string& line) override { out_("console: " + line); }
  void consoleClear() override {}
  void setStatusPanel(int, const std::string&) override {}
  void setMenuEnabled(MenuItem, bool) override {}
  // Questions are answered No, notices acknowledged.
  BoxAnswer messageBox(const std::string& text, BoxButtons buttons, BoxIcon,
                       const std::string& title) override;
  std::optional<std::string> inputBox(const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }

 private:
  Output out_;
};

// One fixed moment, so that a transcript gives the same output on every run.
class ReplayClock : public Clock {
 public:
  LocalTime now() const override { return {2026, 1, 1, 12, 0, 0}; }
  std::string dateText() const override { return "01/01/26"; }
  std::string timeText() const override { return "12:00:00 PM"; }
};

// A random source that replays: it keeps to the seed it was given (or, without one, to its
// fixed starting state), also when the engine asks for a seed from the clock.
class ReplayRandom : public Random {
 public:
  explicit ReplayRandom(std::optional<std::uint32_t> seed) : seed_(seed) { seedFromClock(); }
  void seed(std::uint32_t value) override { inner_.seed(value); }
  void seedFromClock() override {
    inner_ = StdRandom();
    if (seed_) inner_.seed(*seed_);
  }
  double next() override { return inner_.next(); }

 private:
  std::optional<std::uint32_t> seed_;
  StdRandom inner_;
};

// The engine's trigger handlers with a trace of every condition asked and effect run.
class TracingHandlers : public TriggerHandlers {
 public:
  TracingHandlers(const Bot& bot, TriggerHandlers& inner, Output trace)
      : bot_(bot), inner_(inner), trace_(std::move(trace)) {}
  bool evaluateCondition(std::string& line, std::int16_t n) override;
  void executeEffect(std::string& line, std::int16_t number) override;

 private:
  const Bot& bot_;
  TriggerHandlers& inner_;
  Output trace_;
};

// Programs are never started; the trace says what would have been.
class ReplayProcesses : public Processes {
 public:
  // Folders below `programFolder` are shown relative to it, so that traces do not depend on
  // where the replay ran.
  ReplayProcesses(Output trace, std::filesystem::path programFolder)
      : trace_(std::move(trace)), programFolder_(std::move(programFolder)) {}
  bool start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingDirectory) override;
  bool running() const override { return running_; }
  void endStarted() override;

 private:
  Output trace_;
  std::filesystem::path programFolder_;
  bool running_ = false;
};

}  // namespace wyrel::replay
