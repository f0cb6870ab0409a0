/*
 * Supplies local time as fields or text, elapsed seconds, and repeatable random numbers. The base
 * clock computes seconds from now(), while the system clock uses a steady counter with an
 * unrelated origin, so only differences between readings of one clock are meaningful. Random draws
 * advance a single 64-bit state that seeding replaces.
 */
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

double Clock::monotonicSeconds() const {
  const LocalTime t = now();
  // Days from the civil date (proleptic Gregorian), so that a day or a year boundary still
  // counts forward.
  const int y = t.month <= 2 ? t.year - 1 : t.year;
  // Rounds down for negative years too, keeping yoe within 0 to 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // Counting months from March puts the leap day last: January 1, 2000 becomes y 1999, mp 10, doy
  // 306.
  const long long mp = (t.month + 9) % 12;
  const long long doy = (153 * mp + 2) / 5 + t.day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = era * 146097 + doe;
  return static_cast<double>(days * 86400 + t.hour * 3600 + t.minute * 60 + t.second);
}

double SystemClock::monotonicSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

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
  // The state depends on the seed alone, so reseeding with the same value restarts the same
  // sequence.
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
  // Keeps the top 53 bits, which a double holds exactly, and scales by 2^-53, so the result stays
  // below 1.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace wyrel
