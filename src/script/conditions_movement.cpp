// (1:86)-(1:99): where the last moving avatar came from and went to, and the positions and
// number of a DragonSpeak trigger set off by the bot (event 38) or another player (event 39).
#include "bot/bot.h"
#include "script/condition_rows.h"
#include "script/events.h"

namespace wyrel {

namespace {

using Coordinate = std::int16_t GameState::*;

// A pair of fields; for the trigger rows, the bot's own (event 38) and the other player's (39).
struct Place {
  Coordinate x, y;
  Coordinate otherX = nullptr, otherY = nullptr;
};

constexpr Place kAvatarFrom{&GameState::moveFromX, &GameState::moveFromY};
constexpr Place kAvatarInto{&GameState::moveIntoX, &GameState::moveIntoY};
constexpr Place kTriggerFrom{&GameState::dsbotFromX, &GameState::dsbotFromY, &GameState::dsFromX,
                             &GameState::dsFromY};
constexpr Place kTriggerInto{&GameState::dsbotIntoX, &GameState::dsbotIntoY, &GameState::dsIntoX,
                             &GameState::dsIntoY};
constexpr Place kTriggerAt{&GameState::dsbotTriggerX, &GameState::dsbotTriggerY,
                           &GameState::dsTriggerX, &GameState::dsTriggerY};
// The trigger number is one field; its y is unused.
constexpr Place kTriggerNumber{&GameState::dsbotTrigger, nullptr, &GameState::dsTrigger, nullptr};

struct MoveRow {
  int line;
  const Place* place;
  bool triggerEvents;  // only events 38 and 39, which choose the fields
  bool number;         // the number parameter instead of a position
  bool negated;
};

// (1:90) and (1:91) repeat (1:88) and (1:89).
constexpr MoveRow kMoveRows[] = {
    {86, &kAvatarFrom, false, false, false},  {87, &kAvatarFrom, false, false, true},
    {88, &kAvatarInto, false, false, false},  {89, &kAvatarInto, false, false, true},
    {90, &kAvatarInto, false, false, false},  {91, &kAvatarInto, false, false, true},
    {92, &kTriggerFrom, true, false, false},  {93, &kTriggerFrom, true, false, true},
    {94, &kTriggerInto, true, false, false},  {95, &kTriggerInto, true, false, true},
    {96, &kTriggerNumber, true, true, false}, {97, &kTriggerNumber, true, true, true},
    {98, &kTriggerAt, true, false, false},    {99, &kTriggerAt, true, false, true},
};

bool EvaluateMove(const MoveRow& row, const ConditionContext& c) {
  const GameState& g = c.bot.game;
  Coordinate x = row.place->x, y = row.place->y;
  if (row.triggerEvents) {
    if (c.event == event::kPlayerTrigger) {
      x = row.place->otherX;
      y = row.place->otherY;
    } else if (c.event != event::kBotTrigger) {
      return false;
    }
  }
  bool holds = false;
  if (row.number) {
    const auto n = NumberParameter(c.line);
    if (!n) return false;
    holds = static_cast<double>(g.*x) == *n;
  } else {
    const auto p = PositionParameter(c.line);
    if (!p) return false;
    holds = static_cast<double>(g.*x) == p->first && static_cast<double>(g.*y) == p->second;
  }
  return holds != row.negated;
}

}  // namespace

void InstallMovementConditions(ConditionTable& t) {
  InstallRows<kMoveRows, &EvaluateMove>(t);
}

}  // namespace wyrel
