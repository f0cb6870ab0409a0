// The trigger runner: runs the script for one event over the script's prepared form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/condition_index.h"
#include "script/trigger_line.h"

namespace wyrel {

class Bot;

// Runs the script for one event: every trigger whose cause matches and whose conditions all
// hold has its effects executed, in script order.
void RunScript(Bot& bot, std::int16_t event);

// One line of the script, read once for every scan that can look at it.
struct ScriptLine {
  std::string trimmed;
  std::int16_t causeNumber = -1;
  ConditionScan condition = ConditionScan::Pass;
  std::int16_t conditionNumber = -1;
  bool opens = false;  // begins with "(" once trimmed: the effect scan looks at it
  int effectCategory = -1;
  std::int16_t effectNumber = -1;
};

// What the cause scan asks of every line, kept small and apart from the texts so that a long
// walk over causes stays in the cache.
struct CauseFacts {
  bool footer = false;         // as written
  bool footerTrimmed = false;  // once a scan has trimmed it
  bool cause = false;          // a cause line the cause scan can read
  bool bracket = false;        // "[" in the trimmed text
  // The timer period of the unsubstituted text, 0 when it never matches; valid while
  // substitution cannot change the text.
  std::int32_t period = 0;
};

// The prepared form of one script text: the lines and where the causes and footers stand.
struct CompiledScript {
  bool runnable = false;  // a header and at least one line behind it
  std::size_t last = 0;   // U, the index of the last line
  std::vector<ScriptLine> lines;
  std::vector<CauseFacts> facts;  // by line, like `lines`
  std::vector<std::size_t> causes;
  std::unordered_map<int, std::vector<std::size_t>> causesByNumber;
  // For the timer event: causes by their period below 3,600 (periods the clock can divide),
  // and the causes with "[", whose period is known only once they are substituted.
  std::unordered_map<int, std::vector<std::size_t>> causesByPeriod;
  std::vector<std::size_t> bracketCauses;
  std::vector<std::size_t> footers;
  std::vector<std::size_t> trimmedFooters;  // footers only once trimmed

  // Condition lines without "[", by line (Kind::Evaluate elsewhere), and the needles of their
  // containment tests.
  std::vector<LiteralCondition> literal;
  NeedleMatcher messageNeedles;
  NeedleMatcher lookDescNeedles;
  // The cause lines of each cause number by the condition their trigger depends on: a trigger
  // whose gate cannot hold for an event is passed over like a cause of another number.
  struct Gates {
    std::vector<std::size_t> open;
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> messageContains;
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> lookDescContains;
    std::unordered_map<std::string, std::vector<std::size_t>> messageEquals;
    std::unordered_map<std::string, std::vector<std::size_t>> lookDescEquals;
    std::unordered_map<std::string, std::vector<std::size_t>> name;
  };
  std::unordered_map<int, Gates> gatesByNumber;
};

std::shared_ptr<const CompiledScript> CompileScript(const std::string& scriptText);

}  // namespace wyrel
