// Running the event loop until something has happened, with a generous bound so that a broken
// build fails instead of hanging.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace wyrel::test {

template <typename Done>
bool WaitFor(Done done, int milliseconds = 10000) {
  QDeadlineTimer deadline(milliseconds);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

// Lets pending events run for a while, for checks that something does NOT happen.
inline void Settle(int milliseconds = 200) {
  WaitFor([] { return false; }, milliseconds);
}

// Whether the process of that id still runs (process_alive.cpp: windows.h stays out of the tests,
// whose names it would take as macros).
bool ProcessAlive(qint64 pid);

// Starts a program as QProcess does, but on Windows without a console.
void StartWithoutConsole(QProcess& process, const QString& program, const QStringList& arguments);
// Starts a program that stays idle until it is killed, to stand for some other local program.
void StartIdleProgram(QProcess& process);

}  // namespace wyrel::test
