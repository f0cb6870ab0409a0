// Data-file rewrites: a data file whose content is the fuzzer's, then effect lines 74-80 and 92
// and the data-file conditions with the fuzzer's sections, keys and values, all in the bot's
// temporary folder. A file that read back before an effect must still read back after it (one
// the readers refuse, such as a UTF-16 one, is left as it is).
// Run: fuzz_data_files [corpus folder]
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/execute_effect.h"
#include "fuzz_bot.h"
#include "platform/files.h"
#include "script/data_files.h"
#include "script/evaluate_condition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wyrel;
  static const std::int16_t kEffects[] = {73, 74, 75, 76, 77, 78, 79, 91};
  static const std::int16_t kConditions[] = {121, 122, 123, 124, 125, 126};
  FuzzedDataProvider in(data, size);
  fuzz::FuzzBot t;
  t.connectServer();
  t.folder.write("fz.ini", in.ConsumeRandomLengthString(2000));
  while (in.remaining_bytes() > 0) {
    const auto part = [&] { return in.ConsumeRandomLengthString(30); };
    const std::string a = part(), b = part(), c = part(), d = part();
    const std::string line = "{" + a + "}{" + b + "}{fz}{" + c + "}{" + d + "}";
    if (in.ConsumeBool()) {
      const std::int16_t number = kEffects[in.ConsumeIntegralInRange<std::size_t>(0, 7)];
      std::string effect = "(5:" + text::Decimal(number) + ") " + line;
      ExecuteEffect(t.bot, effect, number);
      // What the bot holds is what the file says once written out.
      t.bot.dataFiles.flush();
      const auto* held = ReadDataFileLines(t.bot, t.folder.path() / "fz.ini");
      std::string bytes;
      const bool readable = files::ReadText(t.folder.path() / "fz.ini", bytes);
      // A file the reader refuses (one in UTF-16, say) stays refused; one it reads is held.
      if (held == nullptr && readable) __builtin_trap();
      if (held != nullptr && readable &&
          SplitDataFileLines(bytes) != std::vector<std::string>(held->begin(), held->end())) {
        __builtin_trap();
      }
    } else {
      const std::int16_t n = kConditions[in.ConsumeIntegralInRange<std::size_t>(0, 5)];
      std::string condition = "(1:" + text::Decimal(n) + ") {" + a + "}{" + b + "}{fz}";
      EvaluateCondition(t.bot, condition, n);
    }
    t.server.sent.clear();
  }
  return 0;
}
