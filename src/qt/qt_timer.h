// Timer on QTimer: a tick runs the engine's tick function while the timer is enabled.
#pragma once

#include <QTimer>
#include <functional>

#include "platform/timer.h"

namespace wyrel::qt {

class QtTimer : public Timer {
 public:
  QtTimer(int interval, bool enabled, std::function<void()> tick);
  void setInterval(int milliseconds) override;
  int interval() const override { return timer_.interval(); }
  void setEnabled(bool enabled) override;
  bool enabled() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> tick_;
};

}  // namespace wyrel::qt
