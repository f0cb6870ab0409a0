// What adding a line to a data file costs as the file grows: the add-line effect on files of
// 100, 1,000 and 10,000 lines of 200 bytes, with every write the store makes on the way and the
// write at the end (a stop), side by side in this one run. Prints
//
//   ns-per-append LINES VALUE      median of five rounds of 2,000 appends each
//   bytes-written-per-append LINES VALUE
//   ratio append-10000-vs-100 VALUE
//
// on lines of their own. It is a measurement, not a test: it fails only when a file does not
// end up holding every line added.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "doubles.h"
#include "effects/execute_effect.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAppends = 2000;
constexpr int kRounds = 5;

std::string Line(int i) {
  std::string line = "entry " + std::to_string(i) + " ";
  line.resize(198, 'x');
  return line;
}

struct Figures {
  double nanosPerAppend = 0;
  double bytesPerAppend = 0;
  bool whole = true;
};

Figures Round(int lines) {
  wyrel::test::TestBot t;
  t.connectServer();
  std::string content = "[log]\r\n";
  for (int i = 0; i < lines; ++i) content += Line(i) + "\r\n";
  const fs::path path = t.folder.write("log.ini", content);
  std::vector<std::string> effects;
  for (int i = 0; i < kAppends; ++i)
    effects.push_back("(5:76) {" + Line(lines + i) + "}{log}{log}");
  const auto before = t.bot.dataFiles.bytesWritten;
  const auto start = std::chrono::steady_clock::now();
  for (auto& effect : effects) wyrel::ExecuteEffect(t.bot, effect, 76);
  t.bot.dataFiles.flush();
  const auto end = std::chrono::steady_clock::now();
  Figures f;
  f.nanosPerAppend =
      std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(kAppends);
  f.bytesPerAppend = static_cast<double>(t.bot.dataFiles.bytesWritten - before) / kAppends;
  std::string after;
  f.whole = wyrel::files::ReadBytes(path, after) &&
            after.size() == content.size() + static_cast<std::size_t>(kAppends) * 200 &&
            after.find(Line(lines + kAppends - 1)) == 7;
  return f;
}

}  // namespace

int main() {
  const int sizes[] = {100, 1000, 10000};
  std::vector<std::vector<Figures>> all(3);
  // Interleaved, so that the machine's mood weighs on every size alike.
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t s = 0; s < 3; ++s) all[s].push_back(Round(sizes[s]));
  }
  double medians[3] = {};
  bool whole = true;
  for (std::size_t s = 0; s < 3; ++s) {
    auto& rounds = all[s];
    for (const auto& f : rounds) whole = whole && f.whole;
    std::sort(rounds.begin(), rounds.end(), [](const Figures& a, const Figures& b) {
      return a.nanosPerAppend < b.nanosPerAppend;
    });
    const Figures& median = rounds[rounds.size() / 2];
    medians[s] = median.nanosPerAppend;
    std::printf("ns-per-append %d %.0f\n", sizes[s], median.nanosPerAppend);
    std::printf("bytes-written-per-append %d %.0f\n", sizes[s], median.bytesPerAppend);
  }
  std::printf("ratio append-10000-vs-100 %.2f\n", medians[2] / medians[0]);
  if (!whole) {
    std::fprintf(stderr, "data_file_bench: a file lost lines\n");
    return 1;
  }
  return 0;
}
