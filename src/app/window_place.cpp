/*
 * Keeps a stored window place that can still be grabbed, and otherwise clamps the frame into the
 * closest screen.
 */
#include "app/window_place.h"

#include <algorithm>
#include <limits>

namespace wyrel::app {

namespace {

// Enough of the title bar to take hold of with the mouse.
constexpr int kGrip = 48;

// The squared gap between two rectangles, 0 where they overlap; squares are enough for comparing
// and need the wider type.
long long Distance(const QRect& a, const QRect& b) {
  const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
  const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
  return dx * dx + dy * dy;
}

}  // namespace

QPoint OntoNearestScreen(const QRect& frame, const QList<QRect>& screens) {
  if (screens.isEmpty()) return frame.topLeft();
  const int grip = std::min(kGrip, std::max(frame.width(), 1));
  const QRect topEdge(frame.left(), frame.top(), std::max(frame.width(), 1), 1);
  for (const QRect& screen : screens) {
    if ((topEdge & screen).width() >= grip) return frame.topLeft();
  }
  const QRect* nearest = &screens.front();
  long long best = std::numeric_limits<long long>::max();
  for (const QRect& screen : screens) {
    const long long d = Distance(frame, screen);
    // Strictly less, so on a tie the earlier screen wins.
    if (d < best) {
      best = d;
      nearest = &screen;
    }
  }
  const QRect& s = *nearest;
  // On a screen from 0 to 1919, a frame 800 wide at 3000 goes to 1120. A frame wider than the
  // screen starts at its left edge.
  const int x =
      std::clamp(frame.left(), s.left(), std::max(s.left(), s.right() + 1 - frame.width()));
  const int y =
      std::clamp(frame.top(), s.top(), std::max(s.top(), s.bottom() + 1 - frame.height()));
  return {x, y};
}

}  // namespace wyrel::app
