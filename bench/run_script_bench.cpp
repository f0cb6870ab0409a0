// The runner against the line-by-line reference on a script of 10,000 triggers. Prints the
// speed-up of each case as "ratio NAME VALUE".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "engine/engine_bot.h"
#include "reference_runner.h"
#include "script/run_script.h"
#include "text/text.h"

namespace {

using wyrel::Bot;
using wyrel::EngineBot;

// Answers yes to each condition and does nothing in an effect, so the times measure how the
// runners find and read triggers, not what the triggers do. The counters give both calls a visible
// result.
class CountingHandlers : public wyrel::TriggerHandlers {
 public:
  bool evaluateCondition(std::string& line, std::int16_t) override {
    benchmark::DoNotOptimize(line.data());
    ++conditions;
    return true;
  }
  void executeEffect(std::string& line, std::int16_t) override {
    benchmark::DoNotOptimize(line.data());
    ++effects;
  }
  long conditions = 0;
  long effects = 0;
};

constexpr std::int16_t kNoMatchEvent = 21;   // no cause answers it
constexpr std::int16_t kOneMatchEvent = 20;  // exactly one cause answers it

// Causes spread over events 1-49 with 20 and 21 left out, one trigger for event 20 in the
// middle; periods from 100 up, so that a timer tick at t = 1,800 fires a few dozen triggers.
std::string TenThousandTriggers() {
  std::vector<std::string> lines{"WSPK 01.00 Wyrel"};
  std::vector<int> events;
  for (int e = 1; e <= 49; ++e) {
    if (e != kNoMatchEvent && e != kOneMatchEvent) events.push_back(e);
  }
  for (int k = 0; k < 10000; ++k) {
    // Events 1-49 without 20 and 21 leave 47 numbers, dealt out in turn: k = 0 and k = 47 both get
    // event 1. A trigger line holds the event number less one, so event 1 is written (0:0).
    const int event =
        k == 5000 ? kOneMatchEvent : events[static_cast<std::size_t>(k) % events.size()];
    // Periods run from 100 to 3,599 and start again at k = 3,500.
    lines.push_back("(0:" + std::to_string(event - 1) + ") When something happens, every {" +
                    std::to_string(100 + k % 3500) + "} seconds,");
    lines.push_back("(1:6) and the message contains {hello [player]},");
    lines.push_back("(5:2) show {Hello [player], welcome to [map].}");
    lines.push_back("");
  }
  lines.push_back("*Endtriggers* 9999 *Endtriggers*");
  lines.push_back("");
  return wyrel::text::JoinCrLf(lines);
}

struct Fixture {
  Fixture() {
    bot.handlers = &handlers;
    bot.script.setScriptText(TenThousandTriggers());
    bot.script.scriptClockMinutes = 30;  // t = 1,800
  }
  EngineBot bot;
  CountingHandlers handlers;
};

// Built on the first call, before that case's timed loop starts, and then shared, so both runners
// work on the same script and the setup is not in the figures.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Runner and event are template arguments, so each pair is a function of its own that BENCHMARK
// can register.
template <void (*Runner)(Bot&, std::int16_t), std::int16_t kEvent>
void Run(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    Runner(f.bot, kEvent);
    benchmark::ClobberMemory();
  }
}

void Prepared(Bot& bot, std::int16_t event) {
  wyrel::RunScript(bot, event);
}
void Reference(Bot& bot, std::int16_t event) {
  wyrel::test::ReferenceRunScript(bot, event);
}

// main pairs the cases by the part of the name after the slash; a name changed on one side only
// loses its ratio line without any message.
BENCHMARK(Run<Reference, kNoMatchEvent>)->Name("reference/no-match")->Unit(benchmark::kMicrosecond);
BENCHMARK(Run<Prepared, kNoMatchEvent>)->Name("prepared/no-match")->Unit(benchmark::kMicrosecond);
BENCHMARK(Run<Reference, kOneMatchEvent>)
    ->Name("reference/one-match")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Run<Prepared, kOneMatchEvent>)->Name("prepared/one-match")->Unit(benchmark::kMicrosecond);
BENCHMARK(Run<Reference, 46>)->Name("reference/timer")->Unit(benchmark::kMicrosecond);
BENCHMARK(Run<Prepared, 46>)->Name("prepared/timer")->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration next to the console output.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Inside this class Run is the reporter's own type, not the template above. Only plain iteration
  // runs are kept, since aggregates such as a mean are no measurement of their own.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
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
  for (const char* name : {"no-match", "one-match", "timer"}) {
    const auto reference = reporter.times.find(std::string("reference/") + name);
    const auto prepared = reporter.times.find(std::string("prepared/") + name);
    // A filter on the command line can leave out either half of a pair; no ratio is printed then.
    if (reference == reporter.times.end() || prepared == reporter.times.end()) continue;
    // Above 1 the prepared runner is faster: 200 against 4 microseconds prints 50.0. Both cases
    // use the same unit, so it cancels out.
    std::printf("ratio %s %.1f\n", name, reference->second / prepared->second);
  }
  benchmark::Shutdown();
  return 0;
}
