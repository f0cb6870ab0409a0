/*
 * Assigns a fresh state whole, so a field added later is reset too.
 */
#include "bot/game_state.h"

namespace wyrel {

void ResetGameState(GameState& state) {
  const auto dreamX = state.dreamX;
  const auto dreamY = state.dreamY;
  state = GameState{};
  state.dreamX = dreamX;
  state.dreamY = dreamY;
}

}  // namespace wyrel
