// The game world of one bot: who is on the map, what the server answers to the bot's login and
// lines, and the server lines a scenario's actions become.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sim/scenario.h"

namespace wyrel::sim {

struct Position {
  int x = 0, y = 0;
};

class World {
 public:
  World(const Scenario& scenario, std::uint32_t seed);

  // A line of the bot's login; true once the login is complete (the description line came),
  // and the lines that greet the bot then in `out`.
  bool login(const std::string& line, std::vector<std::string>& out);
  bool loggedIn() const { return loggedIn_; }
  const std::string& botName() const { return botName_; }

  // What the server sends back for a line the bot sent after its login: the echo of its own
  // speech, the look of a player it looked at.
  std::vector<std::string> answer(const std::string& line) const;

  // The lines of an action; a Disconnect gives none (the caller closes).
  std::vector<std::string> act(const Action& action);
  Scenario& scenario() { return scenario_; }

 private:
  std::vector<std::string> visitors() const;
  Position& positionOf(const std::string& name);
  std::string colorsOf(const std::string& name) const;

  Scenario scenario_;
  std::mt19937 random_;
  bool loggedIn_ = false;
  std::string botName_;
  std::string botColors_;
  std::vector<std::string> present_;  // players on the map, in the order they came
  std::vector<std::pair<std::string, Position>> positions_;
};

}  // namespace wyrel::sim
