#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace wyrel {

namespace {
std::tm LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm out{};
#if defined(_WIN32)
  localtime_s(&out, &t);
#else
  localtime_r(&t, &out);
#endif
  return out;
}
}  // namespace

LocalTime SystemClock::now() const {
  const std::tm tm = LocalNow();
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string SystemClock::dateText() const {
  const std::tm tm = LocalNow();
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%x", &tm);
  return buffer;
}

std::string SystemClock::timeText() const {
  const std::tm tm = LocalNow();
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%I:%M:%S %p", &tm);
  return buffer;
}

StdRandom::StdRandom() : state_(0x853c49e6748fea9bULL) {}

void StdRandom::seed(std::uint32_t value) {
  state_ = 0x9E3779B97F4A7C15ULL ^ value;
}

void StdRandom::seedFromClock() {
  seed(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                  std::chrono::system_clock::now().time_since_epoch().count()));
}

double StdRandom::next() {
  // splitmix64: small, fast and the same on every platform, so a seed replays exactly.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace wyrel
