/*
 * Keeps a window's frame reachable when screens have changed or shrunk. OntoNearestScreen works on
 * a stored rectangle alone and moves it only when too little of its top edge shows. FitOnScreen
 * works on a live window: it picks a screen, shrinks the window through WithinScreen, then moves
 * the frame wholly inside.
 */
#include "app/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace wyrel::app {

namespace {

// Enough of the title bar to take hold of with the mouse.
constexpr int kGrip = 48;

// Squared gap between two rectangles, 0 where they overlap; it only ranks screens, so no root is
// taken.
long long Distance(const QRect& a, const QRect& b) {
  const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
  const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
  return dx * dx + dy * dy;
}

}  // namespace

QPoint OntoNearestScreen(const QRect& frame, const QList<QRect>& screens) {
  if (screens.isEmpty()) return frame.topLeft();
  // A frame narrower than the grip need only show its whole width.
  const int grip = std::min(kGrip, std::max(frame.width(), 1));
  const QRect topEdge(frame.left(), frame.top(), std::max(frame.width(), 1), 1);
  for (const QRect& screen : screens) {
    if ((topEdge & screen).width() >= grip) return frame.topLeft();
  }
  const QRect* nearest = &screens.front();
  long long best = std::numeric_limits<long long>::max();
  for (const QRect& screen : screens) {
    const long long d = Distance(frame, screen);
    // On a tie the earlier screen stays, so the primary is preferred.
    if (d < best) {
      best = d;
      nearest = &screen;
    }
  }
  // QRect's right() is left + width - 1, hence the + 1. An 800 wide frame at 3000 on a screen from
  // 0 to 1919 goes to 1120; one wider than the screen goes to its left edge, and the inner max
  // keeps the clamp's bounds in order.
  const QRect& s = *nearest;
  const int x =
      std::clamp(frame.left(), s.left(), std::max(s.left(), s.right() + 1 - frame.width()));
  const int y =
      std::clamp(frame.top(), s.top(), std::max(s.top(), s.bottom() + 1 - frame.height()));
  return {x, y};
}

// The area outranks `least`: with 900 as the least width, an 800 wide area gives 800.
QSize WithinScreen(const QSize& size, const QSize& least, const QRect& screen) {
  return QSize(
      std::max(std::min(size.width(), screen.width()), std::min(least.width(), screen.width())),
      std::max(std::min(size.height(), screen.height()),
               std::min(least.height(), screen.height())));
}

void FitOnScreen(QWidget* window) {
  if (window->isMaximized() || window->isFullScreen()) return;
  QList<QRect> screens;
  for (const QScreen* s : QGuiApplication::screens()) screens << s->availableGeometry();
  if (screens.isEmpty()) return;
  // The frame's margins as the window system last told them; none before the first show.
  const QRect frame = window->frameGeometry();
  const QSize margins = frame.size() - window->geometry().size();
  // The screen the window is on, else the nearest: there it is made to fit, wholly.
  const QRect* on = &screens.front();
  long long best = std::numeric_limits<long long>::max();
  for (const QRect& screen : screens) {
    // -1 beats even the 0 of a screen the frame merely overlaps.
    const long long d = screen.contains(frame.center()) ? -1 : Distance(frame, screen);
    if (d < best) {
      best = d;
      on = &screen;
    }
  }
  // resize() sets the size without the frame, so the margins come off the area first.
  const QRect area = on->adjusted(0, 0, -margins.width(), -margins.height());
  const QSize fitted = WithinScreen(window->size(), window->minimumSize(), area);
  if (fitted != window->size()) window->resize(fitted);
  const QSize outer = fitted + margins;
  const QPoint place(
      std::clamp(frame.left(), on->left(), std::max(on->left(), on->right() + 1 - outer.width())),
      std::clamp(frame.top(), on->top(), std::max(on->top(), on->bottom() + 1 - outer.height())));
  if (place != frame.topLeft()) window->move(place);
}

}  // namespace wyrel::app
