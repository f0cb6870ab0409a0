/*
 * Runs Qt timers, posted events and socket notifiers through the epoll-based event dispatcher and
 * checks the behaviour that Qt code relies on. The first test makes sure that this dispatcher is
 * the one installed, since the others use only the public Qt classes and would say nothing about
 * it otherwise. They turn the loop by WaitFor and Settle or by a QEventLoop of their own, and the
 * notifier tests use socket pairs to make descriptors ready on demand.
 */
#include "qt/epoll_dispatcher.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <thread>

#include "qt_wait.h"

namespace wyrel::qt {
namespace {

using test::Settle;
using test::WaitFor;

TEST(EpollDispatcher, IsTheLoopTheseTestsRunOn) {
  EXPECT_NE(dynamic_cast<EpollDispatcher*>(QAbstractEventDispatcher::instance()), nullptr);
}

TEST(EpollDispatcher, TimersFireByTheirIntervalsUntilKilled) {
  QObject context;
  int fast = 0, once = 0, zero = 0;
  QTimer repeating;
  QObject::connect(&repeating, &QTimer::timeout, &context, [&] {
    // Stopping inside the handler must hold at once: a fourth call would show in the count after
    // the settling time.
    if (++fast == 3) repeating.stop();
  });
  repeating.start(10);
  QTimer zeroTimer;
  QObject::connect(&zeroTimer, &QTimer::timeout, &context, [&] { ++zero; });
  zeroTimer.start(0);
  QElapsedTimer clock;
  // Started before the 60 ms timer, so the measured time can't fall short of 60 unless the timer
  // fires early.
  clock.start();
  qint64 onceAt = -1;
  QTimer::singleShot(60, &context, [&] {
    ++once;
    onceAt = clock.elapsed();
  });
  EXPECT_GT(repeating.remainingTime(), 0);
  EXPECT_LE(repeating.remainingTime(), 10);
  ASSERT_TRUE(WaitFor([&] { return once == 1 && fast == 3; }));
  zeroTimer.stop();
  Settle(50);
  EXPECT_EQ(fast, 3) << "stopped in its own handler";
  EXPECT_EQ(once, 1);
  EXPECT_GE(onceAt, 60);
  EXPECT_GT(zero, 10) << "a zero timer fires on every pass";
}

TEST(EpollDispatcher, PostedEventsAndDeferredDeletesRunInTheLoop) {
  bool ran = false;
  QObject context;
  QEventLoop loop;
  // The QPointer turns null when its object is destroyed, which makes the deferred delete visible.
  QPointer<QObject> doomed = new QObject;
  QMetaObject::invokeMethod(
      &context,
      [&] {
        ran = true;
        doomed->deleteLater();
        // The delay leaves the loop running long enough to carry out the delete before it ends.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
      },
      Qt::QueuedConnection);
  loop.exec();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(doomed.isNull());
}

// A loop that waits is woken by an event posted from another thread, and ends when asked.
TEST(EpollDispatcher, AWaitingLoopWakesForAnotherThreadsEvent) {
  QObject context;
  QEventLoop loop;
  bool byThread = false;
  // Bounds the wait at 10 seconds, so that a loop that is not woken does not hang the test.
  QTimer::singleShot(10000, &loop, [&] { loop.exit(1); });
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QMetaObject::invokeMethod(
        &context,
        [&] {
          byThread = true;
          loop.exit(0);
        },
        Qt::QueuedConnection);
  });
  EXPECT_EQ(loop.exec(), 0);
  poster.join();
  EXPECT_TRUE(byThread);
}

// Two connected local sockets, closed on destruction: a byte written to one end makes the other
// readable. Declare it before the notifiers that watch it, so that they are destroyed while the
// descriptors are still open. A copy would close the same descriptors twice.
struct Pair {
  Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
  ~Pair() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  int ends[2] = {-1, -1};
};

TEST(EpollDispatcher, NotifiersTellReadinessWhileEnabled) {
  Pair a;
  QSocketNotifier readable(a.ends[0], QSocketNotifier::Read);
  QSocketNotifier writable(a.ends[0], QSocketNotifier::Write);
  int reads = 0, writes = 0;
  QObject::connect(&readable, &QSocketNotifier::activated, [&] {
    ++reads;
    char c;
    // Takes one byte a call, so "xy" leaves the socket readable after the first and must bring a
    // second call.
    EXPECT_EQ(::read(a.ends[0], &c, 1), 1);
  });
  QObject::connect(&writable, &QSocketNotifier::activated, [&] {
    ++writes;
    // A socket with room in its buffer stays writable, so without this the handler would run again
    // and again.
    writable.setEnabled(false);
  });
  ASSERT_TRUE(WaitFor([&] { return writes == 1; }));
  Settle(50);
  EXPECT_EQ(reads, 0);
  ASSERT_EQ(::write(a.ends[1], "xy", 2), 2);
  ASSERT_TRUE(WaitFor([&] { return reads == 2; })) << "level-triggered: once per byte read";
  readable.setEnabled(false);
  // Written while the notifier is off, this byte stays unread and must be told once it is turned
  // on again.
  ASSERT_EQ(::write(a.ends[1], "z", 1), 1);
  Settle(50);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(writes, 1);
  readable.setEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return reads == 3; }));
}

// Two descriptors ready in one pass: a handler of the first that turns off (or deletes) the
// second's notifier keeps it from being told.
TEST(EpollDispatcher, ANotifierTurnedOffInThePassIsNotTold) {
  Pair a, b;
  auto first = std::make_unique<QSocketNotifier>(a.ends[0], QSocketNotifier::Read);
  auto second = std::make_unique<QSocketNotifier>(b.ends[0], QSocketNotifier::Read);
  int told = 0;
  // Either handler may come first, as the order of ready descriptors is not fixed. Whichever runs
  // deletes the other notifier and turns itself off, because the byte is left unread and would
  // call it again. The count is 1 in both orders.
  QObject::connect(first.get(), &QSocketNotifier::activated, [&] {
    ++told;
    second.reset();
    first->setEnabled(false);
  });
  QObject::connect(second.get(), &QSocketNotifier::activated, [&] {
    ++told;
    first.reset();
    second->setEnabled(false);
  });
  // Both writes come before the loop turns, so both descriptors are ready in the same pass.
  ASSERT_EQ(::write(a.ends[1], "x", 1), 1);
  ASSERT_EQ(::write(b.ends[1], "x", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return told > 0; }));
  Settle(50);
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace wyrel::qt
