#pragma once

namespace wyrel {

// A timer the engine switches on and off and whose interval it sets; the host calls the
// engine's tick function (OnScriptTimer, OnMoveTimer) when it fires while enabled.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setInterval(int milliseconds) = 0;
  virtual int interval() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
};

// A timer that only remembers its settings; hosts and tests drive the ticks themselves.
class PlainTimer : public Timer {
 public:
  explicit PlainTimer(int interval = 0, bool enabled = false)
      : interval_(interval), enabled_(enabled) {}
  void setInterval(int milliseconds) override { interval_ = milliseconds; }
  int interval() const override { return interval_; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool enabled() const override { return enabled_; }

 private:
  int interval_;
  bool enabled_;
};

}  // namespace wyrel
