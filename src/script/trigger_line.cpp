/*
 * Reads the prefix of script lines, with one strict reader and looser ones built for particular
 * scans. The cause scan checks for further punctuation and then hands the line to the strict
 * reader. The condition scan judges the category first and asks the strict reader for the number
 * last. The effect scan goes through the general number helpers instead, so it returns a result
 * for every line.
 */
#include "script/trigger_line.h"

#include "text/text.h"

namespace wyrel {

// Both tests may share the one blank in the middle, so the shortest line that passes has 27
// characters.
bool IsFooter(const std::string& line) {
  if (line.size() < 14) return false;
  return text::ToLower(line.substr(0, 14)) == "*endtriggers* " &&
         text::ToLower(line.substr(line.size() - 14)) == " *endtriggers*";
}

std::optional<TriggerLineHead> ReadTriggerLine(const std::string& line) {
  if (line.size() < 4 || line[0] != '(' || !text::IsDigit(line[1])) return std::nullopt;
  const auto close = line.find(')', 3);
  if (close == std::string::npos) return std::nullopt;
  const std::string number = line.substr(3, close - 3);
  std::size_t i = 0;
  bool negative = false;
  if (i < number.size() && (number[i] == '-' || number[i] == '+')) negative = number[i++] == '-';
  if (i == number.size()) return std::nullopt;
  long long value = 0;
  for (; i < number.size(); ++i) {
    if (!text::IsDigit(number[i])) return std::nullopt;
    value = value * 10 + (number[i] - '0');
    // Leaving here keeps a long run of digits from overflowing the sum. 32768 itself must get
    // through, because "-32768" is valid; without the minus it is refused after the loop.
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767 || value < -32768) return std::nullopt;
  return TriggerLineHead{line[1] - '0', static_cast<std::int16_t>(value)};
}

std::optional<TriggerLineHead> ReadCauseScanLine(const std::string& line) {
  const auto p1 = line.find('(');
  if (p1 == std::string::npos) return std::nullopt;
  const auto p2 = line.find(':', p1 + 1);
  if (p2 == std::string::npos) return std::nullopt;
  if (line.find(") ", p2 + 1) == std::string::npos) return std::nullopt;
  return ReadTriggerLine(line);
}

EffectScanLine ReadEffectScanLine(const std::string& line) {
  EffectScanLine out{-1, -1};
  if (line.size() >= 5) out.category = text::IsDigit(line[1]) ? line[1] - '0' : 0;
  const auto close = line.find(')', 3);
  if (line.size() >= 3 && close != std::string::npos) {
    // "(5:2.5)" gives category 5 and number 2, the half going to the even side; "(5:)" has four
    // characters and gives -1 and 0.
    out.number = text::RoundToInt16(text::ReadNumber(line.substr(3, close - 3)));
  }
  return out;
}

ConditionScan ClassifyForConditionScan(const std::string& trimmed, std::int16_t& number) {
  if (trimmed.empty() || trimmed[0] != '(') return ConditionScan::Pass;
  // A line that cannot be a trigger line at all (no digit category, no ")") is passed over
  // like commentary; a line of another category ends the block.
  if (trimmed.size() < 2 || !text::IsDigit(trimmed[1])) return ConditionScan::Pass;
  if (trimmed.find(')', 3) == std::string::npos) return ConditionScan::Pass;
  if (trimmed[1] != '1') return ConditionScan::Stop;
  const auto head = ReadTriggerLine(trimmed);
  // The caller's number is left untouched here, as on Pass and Stop.
  if (!head) return ConditionScan::Unreadable;
  number = head->number;
  return ConditionScan::Condition;
}

}  // namespace wyrel
