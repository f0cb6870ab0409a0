// The loopback tests' game server is wyrel-sim's world (sim::WorldServer) playing a raw
// scenario: only the steps a test gives, from the moment the bot connects, on every connection
// afresh. These make the steps read as the tests mean them.
#pragma once

#include <string>
#include <vector>

namespace wyrel::test {

inline std::vector<std::string> RawWorld(std::vector<std::string> steps) {
  // A test's world outlives any test; the limit only keeps a forgotten one from lingering.
  steps.insert(steps.begin(), {"raw", "timeout 10m"});
  return steps;
}

// Waits for a line of the bot that matches `pattern` ("*" for any text).
inline std::string Awaits(const std::string& pattern) {
  std::string quoted;
  for (const char c : pattern) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return "expect the bot sends \"" + quoted + "\" within 1m";
}

// The bot has logged in: its description line came.
inline const std::string kLoggedIn = Awaits("desc *");
// A wait that a test ends before it is over.
inline const std::string kForever = "expect the bot sends \"never\" within 1h";
inline const std::string kPause = "wait 150ms";

}  // namespace wyrel::test
