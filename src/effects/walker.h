// The walker: steps the bot towards a target on the current map, one diagonal step per tick of
// the move timer, around dream cells and away from directions that have just failed.
#pragma once

#include <cstdint>

namespace wyrel {

class Bot;

// The move timer's tick: stops at the target, otherwise sends one step.
void OnMoveTimer(Bot& bot);

struct Cell {
  std::int16_t x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

// One step from the bot's current position in keypad direction 1, 3, 7 or 9; rows alternate
// their offset, and x is held doubled.
Cell NeighbourCell(const Bot& bot, int direction);

// The diagonal that heads for the walk target; 0 when the bot stands on it.
int DirectionToTarget(const Bot& bot);

// When the bot has not moved since its last reported step, swaps walkDirection for the next
// untried direction, and gives up (target cleared, timer off) once all are used.
void StuckAlternative(Bot& bot);

// The direction to take instead of `direction` when its cell holds a dream.
int BlockedAlternative(const Bot& bot, int direction);

// Whether the map's dream list has a dream at `cell`.
bool IsDreamCell(const Bot& bot, Cell cell);

// WalkStep: the direction of this tick.
int WalkStep(Bot& bot);

}  // namespace wyrel
