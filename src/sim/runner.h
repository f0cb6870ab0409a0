// Runs a scenario against one bot connection: the world's lines out, the bot's lines in, each
// expectation held or failed, the whole run bounded by the scenario's time limit. Times come
// from the host (milliseconds since the run began), so the runner is a plain state machine.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/world.h"

namespace wyrel::sim {

// The host's end of the bot's connection.
class Link {
 public:
  virtual ~Link() = default;
  virtual void send(const std::string& bytes) = 0;
  virtual void close() = 0;
};

struct SentLine {
  Millis at = 0;
  std::string line;  // as the bot sent it, the login's password masked
};

struct Failure {
  int line = 0;
  std::string expected;
  std::string why;                // what went wrong, when not simply nothing matching
  std::vector<SentLine> instead;  // what the bot sent (the client received) meanwhile
  bool client = false;            // an expectation on what the game client received
};

// Client: a line the stand-in game client sent or received (proxy mode).
enum class Shown { World, Bot, Held, Failed, Info, Client };

class Runner {
 public:
  Runner(const Scenario& scenario, std::uint32_t seed, bool interactive = false);

  // What happens, as it happens: the host prints it.
  std::function<void(Millis, Shown, const std::string&)> show;

  void start(Millis now);
  // The bot's connection; false when one is already open (the host turns the new one away).
  bool connected(Link* link, Millis now);
  void received(const std::string& bytes, Millis now);
  void closed(Millis now);
  // Proxy mode: the stand-in game client's end, which the bot connects to the world. What it
  // receives is what the bot passed on to the client.
  bool clientConnected(Link* link, Millis now);
  void clientReceived(const std::string& bytes, Millis now);
  void clientClosed(Millis now);
  void tick(Millis now);
  // The interactive world: one more step, run as soon as the bot is logged in.
  void perform(const Step& step, Millis now);
  // Ends the run now: what has not been reached is not failed, the connection is closed.
  void stop(Millis now);
  // The interactive input has ended: the steps typed so far still run, then the run ends.
  void endWhenDone(Millis now);

  std::optional<Millis> nextWake() const;
  bool finished() const { return finished_; }
  bool connectedNow() const { return link_ != nullptr; }
  bool loggedIn() const { return link_ && world_.loggedIn(); }
  // Every line the bot has sent so far, as it sent it (the password too: for tests in
  // process only, never shown nor written).
  const std::string& bytes() const { return bytes_; }
  int exitCode() const { return failures_.empty() && !timedOut_ ? 0 : 1; }
  int expectations() const { return expectations_; }
  const std::vector<Failure>& failures() const { return failures_; }
  const std::vector<SentLine>& sent() const { return sent_; }
  const World& world() const { return world_; }
  // The players of the world, to which the interactive prompt adds those it names.
  Scenario& declarations() { return world_.scenario(); }
  std::string where(int line) const;

 private:
  void line(const std::string& text, Millis now);
  void advance(Millis now);
  bool runExpectation(Millis now);
  void fail(const Expectation& e, int line, const std::string& why, Millis now);
  void pass(const Step& step, Millis now);
  void sendLines(const std::vector<std::string>& lines, Millis now);
  void finish(Millis now);
  void clientLine(const std::string& text, Millis now);
  void sendToClient(const Step& step, Millis now);

  Scenario scenario_;
  World world_;
  std::uint32_t seed_;
  bool interactive_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  Link* link_ = nullptr;
  std::string tail_;
  std::string bytes_;
  std::vector<SentLine> sent_;
  std::size_t cursor_ = 0;  // the first of the bot's lines no expectation has looked at
  Link* client_ = nullptr;
  std::string clientTail_;
  std::vector<SentLine> clientGot_;
  std::size_t clientCursor_ = 0;
  std::optional<Millis> waitUntil_;
  std::optional<Millis> expectUntil_;
  Millis deadline_ = 0;
  bool started_ = false;
  bool finished_ = false;
  bool timedOut_ = false;
  bool everConnected_ = false;
  int expectations_ = 0;
  std::vector<Failure> failures_;
};

}  // namespace wyrel::sim
