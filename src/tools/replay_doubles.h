// The world as a transcript sees it: the platform doubles, extended so that what the engine does
// to the sockets, the shell and the processes becomes output lines instead of being done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "platform/clock.h"
#include "testing/platform_doubles.h"

namespace wyrel::replay {

using Output = std::function<void(const std::string&)>;

// A socket without a network. Every send becomes one output line per protocol line, behind
// `prefix`; the transcript decides when it connects, closes and what arrives. Its peers read
// everything at once, so nothing ever waits to be written.
class ReplaySocket : public doubles::RecordingSocket {
 public:
  ReplaySocket(std::string prefix, bool maskLogin, bool reportClose, Output out);

  void send(const std::string& bytes) override;
  void close() override;

  bool listening() const { return state() == SocketState::Listening; }
  // The other side: the connection opens, bytes arrive, the connection ends.
  void open() { setState(SocketState::Connected); }
  void arrive(const std::string& bytes);
  void drop() {
    setState(SocketState::Closed);
    discard();
  }

 private:
  std::string prefix_;
  bool maskLogin_;
  bool reportClose_;
  Output out_;
};

// The login line's password never reaches the output.
std::string MaskLogin(const std::string& line);

// Writes the console and the boxes; questions are answered No, notices acknowledged.
class ReplayShell : public doubles::ScriptedShell {
 public:
  explicit ReplayShell(Output out) : out_(std::move(out)) {}
  void consoleAppend(const std::string& line) override { out_("console: " + line); }
  BoxAnswer messageBox(const std::string& text, BoxButtons buttons, BoxIcon icon,
                       const std::string& title) override;

 private:
  Output out_;
};

// One fixed moment, so that a transcript gives the same output on every run.
class ReplayClock : public doubles::FixedClock {
 public:
  ReplayClock() {
    time = {2026, 1, 1, 12, 0, 0};
    date = "01/01/26";
    timeString = "12:00:00 PM";
  }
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
  void executeEffect(std::string& line, std::int16_t n) override;

 private:
  const Bot& bot_;
  TriggerHandlers& inner_;
  Output trace_;
};

// Programs are never started; the trace says what would have been.
class ReplayProcesses : public doubles::RecordingProcesses {
 public:
  // Folders below `programFolder` are shown relative to it, so that traces do not depend on
  // where the replay ran.
  ReplayProcesses(Output trace, std::filesystem::path programFolder)
      : trace_(std::move(trace)), programFolder_(std::move(programFolder)) {}
  bool start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingDirectory) override;
  void endStarted() override;

 private:
  Output trace_;
  std::filesystem::path programFolder_;
};

}  // namespace wyrel::replay
