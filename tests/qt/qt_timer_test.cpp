/*
 * Checks QtTimer on a running event loop: it ticks only while enabled, and its own callback may
 * change it.
 */
#include <gtest/gtest.h>

#include "qt/qt_timer.h"
#include "qt_wait.h"

namespace wyrel::qt {
namespace {

TEST(QtTimer, TicksOnlyWhileEnabled) {
  int ticks = 0;
  QtTimer timer(10, false, [&] { ++ticks; });
  test::Settle(100);
  EXPECT_EQ(ticks, 0);
  timer.setEnabled(true);
  EXPECT_TRUE(timer.enabled());
  ASSERT_TRUE(test::WaitFor([&] { return ticks >= 3; }));
  timer.setEnabled(false);
  const int stopped = ticks;
  test::Settle(100);
  EXPECT_EQ(ticks, stopped);
  EXPECT_FALSE(timer.enabled());
}

TEST(QtTimer, ATickMayChangeTheTimer) {
  int ticks = 0;
  // The callback needs the timer it is handed to, so the pointer is filled in after construction,
  // before WaitFor first runs the event loop.
  QtTimer* self = nullptr;
  QtTimer timer(20, true, [&] {
    ++ticks;
    self->setInterval(30);
    if (ticks == 2) self->setEnabled(false);
  });
  self = &timer;
  EXPECT_EQ(timer.interval(), 20);
  ASSERT_TRUE(test::WaitFor([&] { return !timer.enabled(); }));
  EXPECT_EQ(timer.interval(), 30);
  test::Settle(100);
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace wyrel::qt
