// How the runner reads the prefix (c:n) of a trigger line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wyrel {

// A cause line (0:n) answers event n + 1: the causes count the events from 0. The sum is an int,
// so (0:32767) answers no event.
constexpr int EventOfCause(std::int16_t n) {
  return n + 1;
}
// The cause number a script writes for an event.
constexpr std::int16_t CauseOfEvent(std::int16_t event) {
  return static_cast<std::int16_t>(event - 1);
}
// The number a trace shows for an effect line (5:n): its place in the effect list counted from
// 1, held at 32,767.
constexpr std::int16_t TracedEffectNumber(std::int16_t n) {
  return n == 32767 ? n : static_cast<std::int16_t>(n + 1);
}

struct TriggerLineHead {
  int category;
  std::int16_t number;
};

// The footer test, made on the untrimmed line.
bool IsFooter(const std::string& line);

// A trimmed line of the form "(" digit ":" number ")"...; nullopt when it cannot be read as a
// trigger line (no digit category, no ")" at or after the fourth character, a number that is
// not a decimal 16-bit integer).
std::optional<TriggerLineHead> ReadTriggerLine(const std::string& line);

// The cause scan also needs "(", a ":" after it and ") " after that somewhere in the line.
std::optional<TriggerLineHead> ReadCauseScanLine(const std::string& line);

// The effect scan's looser reading: the category is the numeric value of the second character
// (a non-digit reads as 0) when the line has at least five characters, else -1; the number is
// the leading number up to the first ")" at or after the fourth character, -1 without one.
struct EffectScanLine {
  int category;
  std::int16_t number;
};
EffectScanLine ReadEffectScanLine(const std::string& line);

// How the condition scan treats a trimmed line. A line that cannot be a trigger line (no "(",
// no digit category, no ")" at or after the fourth character) is skipped; otherwise the
// category decides, so a line of another category ends the block even when its number cannot
// be read.
enum class ConditionScan : std::uint8_t {
  Pass,        // not a trigger line: skipped
  Condition,   // (1:n) with a readable number
  Unreadable,  // category 1 without a readable number: skipped, not counted
  Stop,        // any other digit category ends the block
};
ConditionScan ClassifyForConditionScan(const std::string& trimmed, std::int16_t& number);

}  // namespace wyrel
