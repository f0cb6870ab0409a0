/*
 * Runs the tick function from a QTimer, whose own active state serves as the enabled flag.
 */
#include "qt/qt_timer.h"

namespace wyrel::qt {

QtTimer::QtTimer(int interval, bool enabled, std::function<void()> tick) : tick_(std::move(tick)) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(interval);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    if (timer_.isActive() && tick_) tick_();
  });
  if (enabled) timer_.start();
}

void QtTimer::setInterval(int milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  if (milliseconds != timer_.interval()) timer_.setInterval(milliseconds);
}

void QtTimer::setEnabled(bool enabled) {
  // Starting a running timer would begin its interval again, so enabling it twice leaves the
  // countdown alone.
  if (enabled && !timer_.isActive()) timer_.start();
  if (!enabled) timer_.stop();
}

}  // namespace wyrel::qt
