// A scenario: the players of a small game world, what they do and when, and what the bot must
// answer. The format is the one `wyrel-sim --help` documents (kScenarioHelp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/bot_lines.h"

namespace wyrel::sim {

using Millis = std::int64_t;

struct Player {
  std::string name;
  std::string colors;  // the 10-character colour code and the three avatar letters
  std::string desc;
};

// Something the world does: a player's act, or a line of the server itself.
struct Action {
  enum class Kind {
    Arrives,
    Leaves,
    Says,
    Shouts,
    Emotes,
    Whispers,
    Rolls,
    Cookie,
    AsksToJoin,
    Invites,
    Accepts,
    Joins,
    Summons,
    Online,
    Offline,
    Moves,
    Time,
    DreamAppears,
    DreamEnds,
    System,
    Notice,
    Send,
    SendRaw,
    Disconnect,
    ClientSends  // the game client sends a line to the bot (proxy mode)
  } kind = Kind::Send;
  std::string player;
  std::string text;  // what is said; the cookie's receiver ("" = the bot); a raw line
  int count = 0;     // dice; a coordinate; the hour
  int sides = 0;     // dice; a coordinate; the minute
  int second = 0;
  std::vector<int> values;  // dice values given in the scenario
};

struct Expectation {
  bool nothing = false;  // "expect nothing for T": the bot stays silent
  bool client = false;   // "expect the client receives": a line the game client received
  BotAct act = BotAct::Sends;
  std::string to;
  std::string pattern;
  Millis within = 5000;
  std::string source;  // the line as written, for reports
};

struct Step {
  enum class Kind { Act, Wait, Expect } kind = Kind::Act;
  int line = 0;
  Action action;
  Millis wait = 0;
  Expectation expect;
};

struct Scenario {
  std::string file;  // the name reports give
  std::vector<Player> players;
  std::string map = "allegria.map";
  Millis timeout = 60000;
  // A world that only plays its steps: they begin as the bot connects (no waiting for its
  // login, no greeting), the bot's lines go unanswered, and the connection stays open after
  // the last step. For tests of the bytes on the wire.
  bool raw = false;
  std::vector<Step> steps;
  // Whether a step plays the game client's side, which needs the world in proxy mode.
  bool playsClient() const;
  const Player* find(const std::string& name) const;
};

struct ScenarioError {
  int line = 0;
  std::string message;
};

// Lines of text, parsed; the first error stops it. Players are made up as they are named when
// `declareOnUse` is set (the interactive world), otherwise a step may name only declared ones.
std::optional<Scenario> ParseScenario(const std::vector<std::string>& lines, ScenarioError& error,
                                      bool declareOnUse = false);
// A scenario file; a file that cannot be read is an error at line 0.
std::optional<Scenario> ReadScenario(const std::string& path, ScenarioError& error);

// One step of the language, for the interactive prompt: its players are declared into
// `scenario` as they are named. The step's kind comes back in `step`.
bool ParseStep(const std::string& line, Scenario& scenario, Step& step, std::string& error);

// "2s", "500ms", "1.5s", "2m"; at most an hour.
std::optional<Millis> ParseDuration(const std::string& text);
std::string DurationText(Millis ms);

// The default colour code of the n-th player, distinct from every other player's.
std::string DefaultColors(std::size_t n);

extern const char* const kScenarioHelp;

}  // namespace wyrel::sim
