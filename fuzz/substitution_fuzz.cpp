// Substitution: variables whose names and values are the fuzzer's (also ones that name each
// other), the game state's text fields filled from the input, then a text substituted and
// every composer layer after it. Run: fuzz_substitution [corpus folder]
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "effects/outgoing_commands.h"
#include "fuzz_bot.h"
#include "script/substitute_variables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wyrel;
  FuzzedDataProvider in(data, size);
  fuzz::FuzzBot t;
  t.connectServer();
  GameState& g = t.bot.game;
  g.messageText = in.ConsumeRandomLengthString(200);
  g.speakerName = in.ConsumeRandomLengthString(40);
  g.mapName = in.ConsumeRandomLengthString(40);
  g.visitors = in.ConsumeRandomLengthString(100);
  const int variables = in.ConsumeIntegralInRange<int>(0, 8);
  for (int k = 0; k < variables; ++k) {
    const std::string name = "[" + in.ConsumeRandomLengthString(12) + "]";
    t.bot.variables.set(name, in.ConsumeRandomLengthString(100));
  }
  const std::string text = in.ConsumeRemainingBytesAsString();
  const std::string once = SubstituteVariables(t.bot, text);
  if (once.size() > t.bot.settings.substitutionLimit) __builtin_trap();
  SendSpeech(t.bot, text);
  SendWhisper(t.bot, g.speakerName, text);
  SendMoves(t.bot, text);
  // Whatever the values held, every send is whole lines.
  for (const auto& sent : t.server.sent) {
    if (sent.empty() || sent.back() != '\n') __builtin_trap();
  }
  return 0;
}
