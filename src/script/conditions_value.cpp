// (1:102)-(1:126): one die of the last roll, two values of the line compared, data files and
// the connection mode. The roll's other fields, the profile's lists and the dream are fields
// (conditions_place.cpp, conditions_movement.cpp).
#include <vector>

#include "bot/bot.h"
#include "script/condition_rows.h"
#include "script/data_files.h"
#include "text/text.h"

namespace wyrel {

bool Compare(ConditionTest test, double a, double b) {
  switch (test) {
    case ConditionTest::Less:
      return a < b;
    case ConditionTest::LessOrEqual:
      return a <= b;
    case ConditionTest::GreaterOrEqual:
      return a >= b;
    case ConditionTest::Greater:
      return a > b;
    default:
      return a == b;
  }
}

// One die: the first number is the die (counted from 1), the last the value.
bool EvaluateDie(const ConditionRow& row, const ConditionContext& c) {
  const auto p = PositionParameter(c.line);
  if (!p) return false;
  const GameState& g = c.bot.game;
  // The dice are the values held, also where the amount says otherwise; a die number outside
  // 1 to their count, taken as written, is false for every operator rather than a read past
  // the list.
  const double k = p->first;
  if (!(k >= 1 && k <= static_cast<double>(g.diceValues.size()))) return false;
  // The index k - 1 is the whole number needed, so it is what gets rounded.
  const auto index = static_cast<std::size_t>(text::RoundToInt32(k - 1));
  return Compare(row.test, g.diceValues[index], p->second);
}

// The first number of the line against the last.
bool EvaluateNumbers(const ConditionRow& row, const ConditionContext& c) {
  const auto p = PositionParameter(c.line);
  if (!p) return false;
  return Compare(row.test, p->first, p->second);
}

// The first text of the line against the last, each with its closing brace, exactly.
bool EvaluateTexts(const ConditionRow& row, const ConditionContext& c) {
  const auto a = FirstParameterWithBrace(c.line);
  const auto b = LastParameterWithBrace(c.line);
  if (!a || !b) return false;
  bool holds = false;
  switch (row.test) {
    case ConditionTest::Like:
      holds = PatternMatch(*a, *b);
      break;
    case ConditionTest::Contains:
      holds = a->find(*b) != std::string::npos;
      break;
    default:
      holds = *a == *b;
      break;
  }
  return holds != row.negated;
}

namespace {
// The three parameters of {line} {section} {file}, each from the next "{" to the "}" after it.
bool DataParameters(const std::string& line, std::string (&out)[3]) {
  std::size_t from = kFirstBraceFrom;
  for (auto& parameter : out) {
    const auto open = line.find('{', from);
    if (open == std::string::npos) return false;
    const auto close = line.find('}', open);
    if (close == std::string::npos) return false;
    parameter = line.substr(open + 1, close - open - 1);
    from = close + 1;
  }
  return true;
}
}  // namespace

// A line of a section of a data file; negated: the file exists and holds no such line.
bool EvaluateDataLine(const ConditionRow& row, const ConditionContext& c) {
  std::string p[3];
  if (!DataParameters(c.line, p)) return false;
  const std::string& wanted = p[0];
  const std::string& section = p[1];
  const auto path = DataFilePath(c.bot, p[2]);
  if (!path) return false;
  const DataFileStore::Lines* lines = ReadDataFileLines(c.bot, *path);
  if (lines == nullptr) return false;
  std::string current;
  bool hit = false;
  for (const auto& l : *lines) {
    if (!l.empty() && l.front() == '[') {
      if (l.size() >= 2 && l.back() == ']') current = l.substr(1, l.size() - 2);
      continue;
    }
    if (text::EqualsIgnoreCase(current, section) && NamesEqual(l, wanted)) {
      hit = true;
      break;
    }
  }
  return hit != row.negated;
}

// The profile's connection mode against the row's constant.
bool EvaluateClientMode(const ConditionRow& row, const ConditionContext& c) {
  return text::Decimal(*SubjectNumbersOf(c.bot, row.subject, false).x) == row.constant;
}

}  // namespace wyrel
