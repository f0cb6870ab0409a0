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

}  // namespace wyrel::test
