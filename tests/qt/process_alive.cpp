#include <QProcess>
#include <QtGlobal>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#endif

#include "qt_wait.h"

namespace wyrel::test {

bool ProcessAlive(qint64 pid) {
  if (pid <= 0) return false;
#if defined(_WIN32)
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
#else
  return ::kill(static_cast<pid_t>(pid), 0) == 0;
#endif
}

void StartWithoutConsole(QProcess& process, const QString& program, const QStringList& arguments) {
#if defined(_WIN32)
  // Wine would give a console program started without one a console of its own, whose host
  // inherits our output and outlives the test, so that ctest waits for it.
  process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
    arguments->flags =
        (arguments->flags & ~static_cast<DWORD>(CREATE_NO_WINDOW)) | DETACHED_PROCESS;
  });
#endif
  process.start(program, arguments);
}

void StartIdleProgram(QProcess& process) {
#if defined(_WIN32)
  // cmd waits for commands on its standard input, which QProcess keeps open.
  StartWithoutConsole(process, "cmd.exe", {"/k"});
#else
  process.start("sleep", {"30"});
#endif
}

}  // namespace wyrel::test
