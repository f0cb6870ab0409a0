#pragma once

#include <cstdint>

namespace wyrel {

// The walker's module variables; all zero at program start.
struct WalkerState {
  std::int16_t walkTargetX = 0, walkTargetY = 0;
  std::int16_t walkDirection = 0;
  bool triedSW = false, triedSE = false, triedNW = false, triedNE = false;
};

}  // namespace wyrel
