// (1:100)-(1:134): the last dice roll, two values of the line compared, data files, the
// connection mode, the owner and active-map lists, and the last dream.
#include <vector>

#include "bot/bot.h"
#include "script/condition_rows.h"
#include "script/data_files.h"
#include "text/text.h"

namespace wyrel {

namespace {

enum class Op { Less, LessOrEqual, Equal, GreaterOrEqual, Greater };

bool Holds(Op op, double a, double b) {
  switch (op) {
    case Op::Less:
      return a < b;
    case Op::LessOrEqual:
      return a <= b;
    case Op::Equal:
      return a == b;
    case Op::GreaterOrEqual:
      return a >= b;
    case Op::Greater:
      return a > b;
  }
  return false;
}

// --- A field of the last roll against the first number of the line.
struct DiceRow {
  int line;
  std::int16_t GameState::*field;
  Op op;
};

constexpr DiceRow kDiceRows[] = {
    {100, &GameState::diceAmount, Op::Equal},  {101, &GameState::diceSides, Op::Equal},
    {107, &GameState::diceTotal, Op::Less},    {108, &GameState::diceTotal, Op::LessOrEqual},
    {109, &GameState::diceTotal, Op::Equal},   {110, &GameState::diceTotal, Op::GreaterOrEqual},
    {111, &GameState::diceTotal, Op::Greater},
};

bool EvaluateDice(const DiceRow& row, const ConditionContext& c) {
  const auto x = NumberParameter(c.line);
  if (!x) return false;
  return Holds(row.op, c.bot.game.*row.field, *x);
}

// --- One die: the first number is the die (counted from 1), the last the value.
struct DieRow {
  int line;
  Op op;
};

constexpr DieRow kDieRows[] = {
    {102, Op::Less},           {103, Op::LessOrEqual}, {104, Op::Equal},
    {105, Op::GreaterOrEqual}, {106, Op::Greater},
};

bool EvaluateDie(const DieRow& row, const ConditionContext& c) {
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
  return Holds(row.op, g.diceValues[index], p->second);
}

// --- The first number of the line against the last.
struct NumbersRow {
  int line;
  Op op;
};

constexpr NumbersRow kNumbersRows[] = {
    {112, Op::Less},    {113, Op::LessOrEqual},    {114, Op::Equal},
    {115, Op::Greater}, {116, Op::GreaterOrEqual},
};

bool EvaluateNumbers(const NumbersRow& row, const ConditionContext& c) {
  const auto p = PositionParameter(c.line);
  if (!p) return false;
  return Holds(row.op, p->first, p->second);
}

// --- The first text of the line against the last, each with its closing brace, exactly.
enum class TextTest { Equal, Like, Contains };

struct TextsRow {
  int line;
  TextTest test;
  bool negated;
};

constexpr TextsRow kTextsRows[] = {
    {117, TextTest::Equal, false}, {118, TextTest::Like, false}, {119, TextTest::Contains, false},
    {120, TextTest::Equal, true},  {121, TextTest::Like, true},  {122, TextTest::Contains, true},
};

bool EvaluateTexts(const TextsRow& row, const ConditionContext& c) {
  const auto a = FirstParameterWithBrace(c.line);
  const auto b = LastParameterWithBrace(c.line);
  if (!a || !b) return false;
  bool holds = false;
  switch (row.test) {
    case TextTest::Equal:
      holds = *a == *b;
      break;
    case TextTest::Like:
      holds = PatternMatch(*a, *b);
      break;
    case TextTest::Contains:
      holds = a->find(*b) != std::string::npos;
      break;
  }
  return holds != row.negated;
}

// --- A line of a section of a data file: {line} {section} {file}.
struct DataRow {
  int line;
  bool negated;  // true when the file exists and holds no such line
};

constexpr DataRow kDataRows[] = {{123, false}, {124, true}};

// The three parameters, each from the next "{" to the "}" after it.
bool DataParameters(const std::string& line, std::string (&out)[3]) {
  std::size_t from = 6;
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

bool EvaluateData(const DataRow& row, const ConditionContext& c) {
  std::string p[3];
  if (!DataParameters(c.line, p)) return false;
  const std::string& wanted = p[0];
  const std::string& section = p[1];
  const auto path = DataFilePath(c.bot, p[2]);
  if (!path) return false;
  std::vector<std::string> lines;
  if (!ReadDataFileLines(c.bot, *path, lines)) return false;
  std::string current;
  bool hit = false;
  for (const auto& l : lines) {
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

// --- The connection mode of the profile.
struct ModeRow {
  int line;
  std::int16_t connectClient;
};

constexpr ModeRow kModeRows[] = {{125, 0}, {126, 1}};

bool EvaluateMode(const ModeRow& row, const ConditionContext& c) {
  return c.bot.profile.connectClient == row.connectClient;
}

// --- The single parameter (first "{" to last "}") on a profile list or as the dream's name.
enum class Named { Owners, Maps, Dream };

struct NamedRow {
  int line;
  Named what;
  bool negated;
};

constexpr NamedRow kNamedRows[] = {
    {127, Named::Owners, false}, {128, Named::Owners, true}, {129, Named::Maps, false},
    {130, Named::Maps, true},    {131, Named::Dream, false}, {132, Named::Dream, true},
};

bool EvaluateNamed(const NamedRow& row, const ConditionContext& c) {
  const auto p = TextParameter(c.line);
  if (!p) return false;
  bool holds = false;
  switch (row.what) {
    case Named::Owners:
      holds = ListContains(c.bot.profile.owners, *p);
      break;
    case Named::Maps:
      holds = ListContains(c.bot.profile.maps, *p);
      break;
    case Named::Dream:
      holds = NamesEqual(*p, c.bot.game.dreamName);
      break;
  }
  return holds != row.negated;
}

// --- The dream's position as the parser stores it (x not halved).
struct DreamRow {
  int line;
  bool negated;
};

constexpr DreamRow kDreamRows[] = {{133, false}, {134, true}};

bool EvaluateDream(const DreamRow& row, const ConditionContext& c) {
  const auto p = PositionParameter(c.line);
  if (!p) return false;
  const GameState& g = c.bot.game;
  const bool at = g.dreamX == p->first && g.dreamY == p->second;
  return at != row.negated;
}

}  // namespace

void InstallValueConditions(ConditionTable& t) {
  InstallRows<kDiceRows, &EvaluateDice>(t);
  InstallRows<kDieRows, &EvaluateDie>(t);
  InstallRows<kNumbersRows, &EvaluateNumbers>(t);
  InstallRows<kTextsRows, &EvaluateTexts>(t);
  InstallRows<kDataRows, &EvaluateData>(t);
  InstallRows<kModeRows, &EvaluateMode>(t);
  InstallRows<kNamedRows, &EvaluateNamed>(t);
  InstallRows<kDreamRows, &EvaluateDream>(t);
}

}  // namespace wyrel
