// Feeds wyrel-sim's world a scenario and a bot: the input up to its first NUL byte is the
// scenario file, the rest what the bot sends, in two receptions, while the world's clock runs
// through every wait and deadline. Neither may crash it, and every run must end.
// Run: fuzz_scenario [corpus folder]
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "sim/runner.h"
#include "sim/scenario.h"

namespace {

class NullLink : public wyrel::sim::Link {
 public:
  void send(const std::string& bytes) override { sent += bytes.size(); }
  void close() override { closed = true; }
  std::size_t sent = 0;
  bool closed = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\0');
  const std::string file = input.substr(0, split);
  const std::string bot = split == std::string::npos ? std::string() : input.substr(split + 1);
  std::vector<std::string> lines;
  std::stringstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  wyrel::sim::ScenarioError error;
  auto scenario = wyrel::sim::ParseScenario(lines, error);
  if (!scenario) return 0;
  // Long repetitions are valid and slow; the fuzzer looks for faults, not for patience.
  if (scenario->steps.size() > 2000) return 0;
  wyrel::sim::Runner runner(*scenario, 1);
  NullLink link;
  runner.start(0);
  runner.connected(&link, 0);
  runner.received("connect Tess pw\ncolor #SAAAAAAAA!!!\n\ndesc A bot.\n", 1);
  runner.received(bot.substr(0, bot.size() / 2), 2);
  runner.received(bot.substr(bot.size() / 2), 3);
  // The clock jumps to each wake-up; a run that does not end by its timeout is a fault.
  wyrel::sim::Millis now = 3;
  for (int turns = 0; !runner.finished(); ++turns) {
    const auto wake = runner.nextWake();
    if (!wake || turns > 1000000) __builtin_trap();
    now = std::max(now, *wake);
    runner.tick(now);
  }
  return 0;
}
