// Checking a script of 10,000 triggers against preparing it for the runner, side by side.
// Prints "ratio lint-vs-prepare VALUE": how many times the preparation's time the check takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "lint/lint.h"
#include "script/run_script.h"
#include "text/text.h"

namespace {

std::string TenThousandTriggers() {
  std::vector<std::string> lines{"WSPK 01.00 Wyrel"};
  // Causes cycle through 0 to 48, periods through 100 to 3599 and variables through seen0 to
  // seen49: k = 3600 gives cause 23, period 200 and seen0.
  for (int k = 0; k < 10000; ++k) {
    lines.push_back("(0:" + std::to_string(k % 49) + ") When something happens, every {" +
                    std::to_string(100 + k % 3500) + "} seconds,");
    lines.push_back("(1:6) and the message contains {hello [player]},");
    lines.push_back("(5:2) show {Hello [player], welcome to [map].}");
    lines.push_back("(5:68) set {[seen" + std::to_string(k % 50) + "]} and store {[player]}");
    lines.push_back("");
  }
  lines.push_back("*Endtriggers* 9999 *Endtriggers*");
  lines.push_back("");
  return wyrel::text::JoinCrLf(lines);
}

// The text is built on the first call and kept until the program ends, so both cases read the same
// bytes.
const std::string& Script() {
  static const std::string script = TenThousandTriggers();
  return script;
}

void Prepare(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(wyrel::CompileScript(Script()));
}

void Lint(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(wyrel::LintScript(Script()));
}

// main looks the times up by these exact names, and both cases need the same unit because the
// stored times are already scaled to it.
BENCHMARK(Prepare)->Name("prepare")->Unit(benchmark::kMillisecond);
BENCHMARK(Lint)->Name("lint")->Unit(benchmark::kMillisecond);

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      // Aggregate rows such as a mean are left out; a repeated run overwrites the time stored
      // under its name.
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto prepare = reporter.times.find("prepare");
  const auto lint = reporter.times.find("lint");
  // A command-line filter can leave a case out, and then no ratio is printed. A check of 30 ms
  // against a preparation of 20 ms gives 1.5.
  if (prepare != reporter.times.end() && lint != reporter.times.end()) {
    std::printf("ratio lint-vs-prepare %.1f\n", lint->second / prepare->second);
  }
  benchmark::Shutdown();
  return 0;
}
