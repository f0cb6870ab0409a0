// Doubles of the platform interfaces: each records what the engine did to it and answers from
// what its owner prepared. The tests use them as they are; wyrel-replay derives its sockets,
// shell, clock and processes from them to write what the engine does as transcript lines.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/socket.h"

namespace wyrel::doubles {

// A socket whose state the test sets; every send is recorded, and receive() hands out what the
// test queued with deliver(). The bytes waiting to be written are what the test sets; while the
// engine has stopped the reading, deliver() queues without a notification.
class RecordingSocket : public Socket {
 public:
  SocketState state() const override { return state_; }
  void setState(SocketState state) { state_ = state; }
  void setLocalPort(int port) override { localPort_ = port; }
  int localPort() const override { return localPort_; }
  bool listen() override {
    ++listens;
    if (!listenSucceeds) return false;
    state_ = SocketState::Listening;
    return true;
  }
  void accept(long requestId) override {
    accepted.push_back(requestId);
    state_ = SocketState::Connected;
    reading = true;
  }
  void connect(const std::string& host, int port) override {
    connects.push_back(host + ":" + std::to_string(port));
    state_ = SocketState::Connecting;
    reading = true;
  }
  void send(const std::string& bytes) override {
    if (state_ == SocketState::Connected) sent.push_back(bytes);
  }
  std::size_t receive(std::string& into) override {
    const std::size_t n = pending_.size();
    into += pending_;
    pending_.clear();
    return n;
  }
  std::size_t bytesToWrite() const override { return waiting; }
  void setReading(bool on) override {
    reading = on;
    readingChanges.push_back(on);
  }
  void close() override {
    ++closes;
    state_ = SocketState::Closed;
  }

  void notifyAgain() override { again_ = true; }

  // Queues bytes and raises the data notification.
  void deliver(const std::string& bytes) {
    queue(bytes);
    if (reading) notify();
  }
  // Raises the data notification, and again for as long as the engine asks for another turn,
  // as an event loop would; each one counts in `notifications`.
  void notify() {
    again_ = true;
    while (again_ && listener()) {
      again_ = false;
      ++notifications;
      listener()->onDataArrival();
      if (!reading || state_ != SocketState::Connected) break;
    }
    again_ = false;
  }
  // Queues bytes for the next receive() without a notification.
  void queue(const std::string& bytes) { pending_ += bytes; }
  // Drops what was queued and not read yet.
  void discard() { pending_.clear(); }
  // The network took what waited: `left` bytes still wait.
  void drain(std::size_t left = 0) {
    waiting = left;
    if (listener()) listener()->onBytesWritten();
  }
  bool holding() const { return !pending_.empty(); }
  // The data notifications raised so far.
  std::size_t notifications = 0;
  // Everything sent, in one string.
  std::string sentText() const {
    std::string all;
    for (const auto& s : sent) all += s;
    return all;
  }

  std::vector<std::string> sent;
  std::vector<std::string> connects;
  std::vector<long> accepted;
  int closes = 0;
  int listens = 0;
  std::size_t waiting = 0;
  bool reading = true;
  std::vector<bool> readingChanges;
  bool listenSucceeds = true;

 private:
  bool again_ = false;
  SocketState state_ = SocketState::Closed;
  int localPort_ = 0;
  std::string pending_;
};

struct BoxCall {
  std::string text;
  BoxButtons buttons;
  BoxIcon icon;
  std::string title;
};

// Records the console, the status panels and the menus; answers boxes from queues (No and
// cancel when a queue is empty).
class ScriptedShell : public Shell {
 public:
  void consoleAppend(const std::string& line) override { console.push_back(line); }
  void consoleClear() override {
    console.clear();
    ++clears;
  }
  void setStatusPanel(int panel, const std::string& text) override {
    if (panel >= 1 && panel <= 3) panels[static_cast<std::size_t>(panel - 1)] = text;
  }
  void setMenuEnabled(MenuItem item, bool enabled) override {
    menus[static_cast<std::size_t>(item)] = enabled;
  }
  bool menu(MenuItem item) const { return menus[static_cast<std::size_t>(item)]; }
  BoxAnswer messageBox(const std::string& text, BoxButtons buttons, BoxIcon icon,
                       const std::string& title) override {
    boxes.push_back({text, buttons, icon, title});
    if (!answers.empty()) {
      const BoxAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
  }
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string&) override {
    inputs.push_back(title + ": " + prompt);
    if (inputAnswers.empty()) return std::nullopt;
    auto a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
  }

  std::vector<std::string> console;
  int clears = 0;
  std::string panels[3];
  bool menus[3] = {true, false, false};
  std::vector<BoxCall> boxes;
  std::deque<BoxAnswer> answers;
  std::vector<std::string> inputs;
  std::deque<std::optional<std::string>> inputAnswers;
};

// A clock that shows what the test sets.
class FixedClock : public Clock {
 public:
  LocalTime time{2026, 12, 18, 15, 4, 5};
  std::string date = "12/18/2026";
  std::string timeString = "3:04:05 PM";
  LocalTime now() const override { return time; }
  std::string dateText() const override { return date; }
  std::string timeText() const override { return timeString; }
};

// Random numbers from a queue, then from `fallback` (0 without one), which is also seeded as
// the engine asks.
class QueuedRandom : public Random {
 public:
  QueuedRandom() = default;
  explicit QueuedRandom(Random& fallback) : fallback_(&fallback) {}
  void seed(std::uint32_t value) override {
    seeds.push_back(value);
    if (fallback_) fallback_->seed(value);
  }
  void seedFromClock() override {
    ++clockSeeds;
    if (fallback_) fallback_->seedFromClock();
  }
  double next() override {
    if (values.empty()) return fallback_ ? fallback_->next() : 0.0;
    const double v = values.front();
    values.pop_front();
    return v;
  }
  std::deque<double> values;
  std::vector<std::uint32_t> seeds;
  int clockSeeds = 0;

 private:
  Random* fallback_ = nullptr;
};

// Starts nothing: every start is kept and succeeds as the test says.
class RecordingProcesses : public Processes {
 public:
  struct Start {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingDirectory;
  };
  bool start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingDirectory) override {
    starts.push_back({program, arguments, workingDirectory});
    running_ = startSucceeds;
    return startSucceeds;
  }
  bool running() const override { return running_; }
  void endStarted() override {
    ++ends;
    running_ = false;
  }
  std::vector<Start> starts;
  int ends = 0;
  bool startSucceeds = true;

 private:
  bool running_ = false;
};

// The trigger handlers replaced by a recorder: every call is kept as "C n line" or "E n line",
// conditions answer from `answers` (true when it is empty).
class RecordingHandlers : public TriggerHandlers {
 public:
  bool evaluateCondition(std::string& line, std::int16_t n) override {
    calls.push_back("C " + std::to_string(n) + " " + line);
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void executeEffect(std::string& line, std::int16_t n) override {
    calls.push_back("E " + std::to_string(n) + " " + line);
  }
  std::vector<std::string> calls;
  std::deque<bool> answers;
};

// The trigger handlers replaced by counters: every condition holds and no effect runs, so that
// nothing leaves the process and nothing is kept per call.
class CountingHandlers : public TriggerHandlers {
 public:
  bool evaluateCondition(std::string&, std::int16_t) override {
    ++conditions;
    return true;
  }
  void executeEffect(std::string&, std::int16_t) override { ++effects; }
  long conditions = 0;
  long effects = 0;
};

// The doubles one bot runs on. What is left null stays the bot's own default.
struct Platform {
  Socket* sckServer = nullptr;
  Socket* sckClient = nullptr;
  Shell* shell = nullptr;
  Clock* clock = nullptr;
  Random* random = nullptr;
  Processes* processes = nullptr;
};

// Points the bot at the doubles, and its program folder and current directory at `folder`.
// The timers stay the bot's plain ones, which the owner ticks by hand.
void Install(Bot& bot, const Platform& platform, const std::filesystem::path& folder);

}  // namespace wyrel::doubles
