// (1:70)-(1:83): the current and previous map, the visitor list and the game's standard time.
// None of them looks at the event: each reads its field as the last line left it.
#include "bot/bot.h"
#include "bot/bot_profile.h"
#include "script/condition_rows.h"

namespace wyrel {

namespace {

enum class Test { NameIs, Visitor, NumberIs, MedianIs };

struct PlaceRow {
  int line;
  Test test;
  const std::string GameState::*text = nullptr;  // NameIs
  std::int16_t GameState::*number = nullptr;     // NumberIs
  const char* median = nullptr;                  // MedianIs, compared exactly
  bool negated = false;
};

constexpr PlaceRow kPlaceRows[] = {
    {70, Test::NameIs, &GameState::mapName},
    {71, Test::NameIs, &GameState::mapName, nullptr, nullptr, true},
    {72, Test::NameIs, &GameState::previousMapName},
    {73, Test::NameIs, &GameState::previousMapName, nullptr, nullptr, true},
    {74, Test::Visitor},
    {75, Test::Visitor, nullptr, nullptr, nullptr, true},
    {76, Test::NumberIs, nullptr, &GameState::fstHour},
    {77, Test::NumberIs, nullptr, &GameState::fstHour, nullptr, true},
    {78, Test::NumberIs, nullptr, &GameState::fstMinute},
    {79, Test::NumberIs, nullptr, &GameState::fstMinute, nullptr, true},
    {80, Test::NumberIs, nullptr, &GameState::fstSecond},
    {81, Test::NumberIs, nullptr, &GameState::fstSecond, nullptr, true},
    {82, Test::MedianIs, nullptr, nullptr, "AM"},
    {83, Test::MedianIs, nullptr, nullptr, "PM"},
};

// The visitor list's entries are separated by ", " and compared whole, untrimmed.
bool VisitorListHas(const std::string& visitors, const std::string& name) {
  return ListContains(visitors, name);
}

bool EvaluatePlace(const PlaceRow& row, const ConditionContext& c) {
  const GameState& g = c.bot.game;
  bool holds = false;
  switch (row.test) {
    case Test::NameIs: {
      const auto p = TextParameter(c.line);
      if (!p) return false;
      holds = NamesEqual(*p, g.*row.text);
      break;
    }
    case Test::Visitor: {
      const auto p = TextParameter(c.line);
      if (!p) return false;
      holds = VisitorListHas(g.visitors, *p);
      break;
    }
    case Test::NumberIs: {
      const auto n = NumberParameter(c.line);
      if (!n) return false;
      holds = static_cast<double>(g.*row.number) == *n;
      break;
    }
    case Test::MedianIs:
      holds = g.fstMedian == row.median;
      break;
  }
  return holds != row.negated;
}

}  // namespace

void InstallPlaceConditions(ConditionTable& t) {
  InstallRows<kPlaceRows, &EvaluatePlace>(t);
}

}  // namespace wyrel
