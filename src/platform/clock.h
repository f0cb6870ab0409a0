#pragma once

#include <cstdint>
#include <string>

namespace wyrel {

struct LocalTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// The computer's clock. Injected so that tests and transcripts can fix the time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
  // The date and the time as the system formats them ("[date]", "[time]").
  virtual std::string dateText() const = 0;
  virtual std::string timeText() const = 0;
  // Seconds on a clock that never goes back, for how long something lasted. Read from now()
  // unless a clock knows better, which is what a double that sets the time wants.
  virtual double monotonicSeconds() const;
};

// The system clock, formatted the way the host's locale does by default.
class SystemClock : public Clock {
 public:
  LocalTime now() const override;
  std::string dateText() const override;
  std::string timeText() const override;
  double monotonicSeconds() const override;
};

// A seedable uniform random source.
class Random {
 public:
  virtual ~Random() = default;
  virtual void seed(std::uint32_t value) = 0;
  // Seeds from the clock, as a fresh run should.
  virtual void seedFromClock() = 0;
  // Uniform in [0, 1).
  virtual double next() = 0;
};

class StdRandom : public Random {
 public:
  StdRandom();
  void seed(std::uint32_t value) override;
  void seedFromClock() override;
  double next() override;

 private:
  std::uint64_t state_;
};

}  // namespace wyrel
