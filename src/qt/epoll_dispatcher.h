// An event loop on Linux's epoll for a program without a window. Qt's own loop hands the
// system every descriptor it watches on every wait (the two connections, the started program,
// the signal pipe, its own wake-up) and walks them all again after it; epoll keeps the set in
// the kernel and tells only what is ready. Everything else is Qt's: posted events, deferred
// deletes, timers by their ids, socket notifiers by their descriptors.
#pragma once

#include <QAbstractEventDispatcher>
#include <QtGlobal>
#include <map>
#include <set>
#include <vector>

class QSocketNotifier;

namespace wyrel::qt {

#if defined(Q_OS_LINUX)
inline constexpr bool kEpollDispatcher = true;
#else
inline constexpr bool kEpollDispatcher = false;
#endif

class EpollDispatcher : public QAbstractEventDispatcher {
 public:
  EpollDispatcher();
  ~EpollDispatcher() override;
  EpollDispatcher(const EpollDispatcher&) = delete;
  EpollDispatcher& operator=(const EpollDispatcher&) = delete;

  bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
  void registerSocketNotifier(QSocketNotifier* notifier) override;
  void unregisterSocketNotifier(QSocketNotifier* notifier) override;
  void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                     QObject* object) override;
  bool unregisterTimer(int timerId) override;
  bool unregisterTimers(QObject* object) override;
  QList<TimerInfo> registeredTimers(QObject* object) const override;
  int remainingTime(int timerId) override;
  void wakeUp() override;
  void interrupt() override;

 private:
  struct Watch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
    QSocketNotifier* exception = nullptr;
  };
  struct Timer {
    qint64 interval;
    Qt::TimerType type;
    QObject* object;
    qint64 due;  // ns on the monotonic clock
    bool running = false;
  };
  void watch(int descriptor);
  int waitMilliseconds(bool canWait) const;
  bool fireTimers();
  bool activate(int descriptor, unsigned events);

  int epoll_ = -1;
  int wake_ = -1;
  std::map<int, Watch> watches_;
  std::map<int, Timer> timers_;
  // The notifiers ready in the pass being handled; one unregistered meanwhile is taken out.
  std::vector<QSocketNotifier*> pending_;
  std::set<int> alwaysReady_;
  QAtomicInt woken_;
  QAtomicInt interrupted_;
};

}  // namespace wyrel::qt
