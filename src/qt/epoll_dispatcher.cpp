/*
 * Runs Qt's event loop on one epoll set that holds the watched descriptors and an eventfd for
 * wake-ups. Registering a notifier or a timer fills the maps, and processEvents works from them:
 * posted events first, then one wait no longer than the next timer allows, then the ready
 * notifiers, then the due timers. Handlers may register, unregister or enter the loop again while
 * a pass runs, so ready notifiers sit in a shared member and timers are looked up anew by id.
 * wakeUp and interrupt reach a waiting loop through two atomic flags and the eventfd.
 */
#include "qt/epoll_dispatcher.h"

#if defined(Q_OS_LINUX)

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>

namespace wyrel::qt {

namespace {

constexpr qint64 kNanosPerMilli = 1000 * 1000;

// In nanoseconds: a timer of N ms never fires before N ms have passed.
qint64 Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

EpollDispatcher::EpollDispatcher()
    : epoll_(::epoll_create1(EPOLL_CLOEXEC)), wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  // Without either descriptor the loop could neither wait nor be woken, so the program ends here.
  if (epoll_ < 0 || wake_ < 0) qFatal("wyrel: the event loop cannot be set up (epoll)");
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.fd = wake_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
}

EpollDispatcher::~EpollDispatcher() {
  ::close(wake_);
  ::close(epoll_);
}

void EpollDispatcher::registerSocketNotifier(QSocketNotifier* notifier) {
  const int descriptor = static_cast<int>(notifier->socket());
  // One entry serves up to three notifiers of the same descriptor, since epoll takes a descriptor
  // once, with a combined event mask.
  Watch& w = watches_[descriptor];
  switch (notifier->type()) {
    case QSocketNotifier::Read:
      w.read = notifier;
      break;
    case QSocketNotifier::Write:
      w.write = notifier;
      break;
    case QSocketNotifier::Exception:
      w.exception = notifier;
      break;
  }
  watch(descriptor);
}

void EpollDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier) {
  const int descriptor = static_cast<int>(notifier->socket());
  // Not told any more in this pass either, as Qt's own loop does.
  pending_.erase(std::remove(pending_.begin(), pending_.end(), notifier), pending_.end());
  const auto found = watches_.find(descriptor);
  if (found == watches_.end()) return;
  Watch& w = found->second;
  if (w.read == notifier) w.read = nullptr;
  if (w.write == notifier) w.write = nullptr;
  if (w.exception == notifier) w.exception = nullptr;
  if (w.read == nullptr && w.write == nullptr && w.exception == nullptr) {
    // The descriptor may be closed already, which took it out of the set by itself.
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, descriptor, nullptr);
    alwaysReady_.erase(descriptor);
    watches_.erase(found);
    return;
  }
  // Other notifiers remain on the descriptor, so its mask is set again without the one that left.
  watch(descriptor);
}

void EpollDispatcher::watch(int descriptor) {
  const Watch& w = watches_[descriptor];
  epoll_event e{};
  e.data.fd = descriptor;
  if (w.read != nullptr) e.events |= EPOLLIN;
  if (w.write != nullptr) e.events |= EPOLLOUT;
  if (w.exception != nullptr) e.events |= EPOLLPRI;
  // Changing is tried first and adding second. The map alone cannot tell which is right: closing a
  // descriptor takes it out of the kernel's set, and its number may come back for a new file while
  // the entry here remains.
  if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, descriptor, &e) == 0) return;
  if (errno == ENOENT && ::epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &e) == 0) return;
  // A plain file, which epoll cannot watch: poll() calls it ready at all times, and so do we.
  if (errno == EPERM) alwaysReady_.insert(descriptor);
}

void EpollDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                    QObject* object) {
  // An id already present is replaced, and its time starts over from now.
  timers_[timerId] = Timer{interval, timerType, object, Now() + interval * kNanosPerMilli};
}

bool EpollDispatcher::unregisterTimer(int timerId) {
  return timers_.erase(timerId) > 0;
}

bool EpollDispatcher::unregisterTimers(QObject* object) {
  bool any = false;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.object == object) {
      it = timers_.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  return any;
}

QList<QAbstractEventDispatcher::TimerInfo> EpollDispatcher::registeredTimers(
    QObject* object) const {
  QList<TimerInfo> list;
  for (const auto& [id, timer] : timers_) {
    if (timer.object == object) {
      list.append(TimerInfo(id, static_cast<int>(timer.interval), timer.type));
    }
  }
  return list;
}

int EpollDispatcher::remainingTime(int timerId) {
  const auto found = timers_.find(timerId);
  if (found == timers_.end()) return -1;
  const qint64 left = std::max<qint64>(0, found->second.due - Now());
  // Rounded up to whole milliseconds: 1,500,000 ns left gives 2, and 0 is reported only once the
  // timer is due. An overdue timer also gives 0, an unknown id -1.
  return static_cast<int>((left + kNanosPerMilli - 1) / kNanosPerMilli);
}

void EpollDispatcher::wakeUp() {
  // From any thread; one write stands for every wake-up until the loop has read it.
  if (woken_.testAndSetAcquire(0, 1)) {
    const quint64 one = 1;
    [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
  }
}

void EpollDispatcher::interrupt() {
  // Set before the wake-up, so that the loop finds the flag when it comes out of its wait.
  interrupted_.storeRelease(1);
  wakeUp();
}

int EpollDispatcher::waitMilliseconds(bool canWait) const {
  // A descriptor that counts as always ready has work waiting already, so the loop must not sleep.
  if (!canWait || !alwaysReady_.empty()) return 0;
  // To epoll_wait, -1 means no time limit: with no timer set, a descriptor or a wake-up has to end
  // the wait.
  if (timers_.empty()) return -1;
  const qint64 now = Now();
  qint64 wait = -1;
  for (const auto& [id, timer] : timers_) {
    const qint64 left = std::max<qint64>(0, timer.due - now);
    if (wait < 0 || left < wait) wait = left;
  }
  // Rounded up: waking early would only mean waiting again.
  return static_cast<int>(
      std::min<qint64>((wait + kNanosPerMilli - 1) / kNanosPerMilli, 24 * 3600 * 1000));
}

bool EpollDispatcher::fireTimers() {
  const qint64 now = Now();
  // The ids are collected first because a handler may add or remove timers, which would upset a
  // walk over the map.
  std::vector<int> due;
  for (const auto& [id, timer] : timers_) {
    if (!timer.running && timer.due <= now) due.push_back(id);
  }
  for (const int id : due) {
    auto found = timers_.find(id);
    // An earlier handler in this round may have removed the timer, or a nested loop may be inside
    // its handler now.
    if (found == timers_.end() || found->second.running) continue;
    Timer& timer = found->second;
    // The next time from the one this was due at; periods missed meanwhile are not made up.
    const qint64 period = timer.interval * kNanosPerMilli;
    // Staying on the old grid avoids drift. With an interval of 100 ms and a timer due at 1000,
    // firing at 1030 sets 1100; firing at 1250 finds 1100 already past and sets 1350.
    timer.due += period;
    if (timer.due <= now) timer.due = now + period;
    // Keeps a nested event loop inside the handler from firing the same timer again before the
    // handler returns.
    timer.running = true;
    QTimerEvent event(id);
    QCoreApplication::sendEvent(timer.object, &event);
    // Looked up again, since the handler may have removed the timer and the reference above would
    // then point nowhere.
    found = timers_.find(id);
    if (found != timers_.end()) found->second.running = false;
  }
  return !due.empty();
}

bool EpollDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags) {
  interrupted_.storeRelaxed(0);
  emit awake();
  QCoreApplication::sendPostedEvents();

  const bool notifiers = !(flags & QEventLoop::ExcludeSocketNotifiers);
  const bool timers = !(flags & QEventLoop::X11ExcludeTimers);
  const bool canWait = (flags & QEventLoop::WaitForMoreEvents) && !interrupted_.loadAcquire();
  if (canWait) emit aboutToBlock();
  // A posted event or a slot of aboutToBlock may have called interrupt(); going on would handle
  // events the caller no longer wants.
  if (interrupted_.loadAcquire()) return false;

  constexpr int kAtOnce = 64;
  epoll_event ready[kAtOnce];
  const int timeout = waitMilliseconds(canWait);
  // On an error, such as a signal breaking the wait, count is -1: the loop below does not run, and
  // the timers still get their turn.
  const int count = ::epoll_wait(epoll_, ready, kAtOnce, timers ? timeout : (canWait ? -1 : 0));
  int handled = 0;
  pending_.clear();
  for (int i = 0; i < count; ++i) {
    const int descriptor = ready[i].data.fd;
    if (descriptor == wake_) {
      quint64 value = 0;
      [[maybe_unused]] const auto n = ::read(wake_, &value, sizeof value);
      // Cleared after the read. The other way round, a wake-up between the two steps would have
      // its write swallowed while the flag stayed 1, and no later wakeUp() would write again.
      woken_.storeRelease(0);
      ++handled;
      continue;
    }
    if (!notifiers) continue;
    const auto found = watches_.find(descriptor);
    if (found == watches_.end()) continue;
    const unsigned events = ready[i].events;
    const Watch& w = found->second;
    // As poll() reports them to Qt's own loop: a hang-up or an error wakes both directions.
    if (w.read != nullptr && (events & (EPOLLIN | EPOLLHUP | EPOLLERR))) pending_.push_back(w.read);
    if (w.write != nullptr && (events & (EPOLLOUT | EPOLLHUP | EPOLLERR))) {
      pending_.push_back(w.write);
    }
    if (w.exception != nullptr && (events & EPOLLPRI)) pending_.push_back(w.exception);
  }
  if (notifiers) {
    for (const int descriptor : alwaysReady_) {
      const Watch& w = watches_[descriptor];
      for (QSocketNotifier* n : {w.read, w.write}) {
        if (n != nullptr) pending_.push_back(n);
      }
    }
  }
  while (!pending_.empty()) {
    QSocketNotifier* notifier = pending_.front();
    // Taken out before it is told, because the handler may unregister notifiers and so change this
    // very list.
    pending_.erase(pending_.begin());
    QEvent event(QEvent::SockAct);
    QCoreApplication::sendEvent(notifier, &event);
    ++handled;
  }
  if (timers && fireTimers()) ++handled;
  return handled > 0;
}

}  // namespace wyrel::qt

#endif
