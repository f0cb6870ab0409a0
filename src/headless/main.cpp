// wyrel-headless: runs a bot profile without a window until its session has ended.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <functional>
#include <iostream>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "bot/version.h"
#include "headless/headless_host.h"
#include "headless/init_bot.h"
#include "qt/guarded_application.h"

namespace {

#if defined(Q_OS_WIN)
// Ctrl+C and Ctrl+Break in the console: the system calls this on a thread of its own, so the stop
// is handed to the event loop, which runs it in its turn like any other event.
std::function<void()> stopRequested;

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  QMetaObject::invokeMethod(QCoreApplication::instance(), stopRequested, Qt::QueuedConnection);
  return TRUE;
}
#else
int signalPipe[2] = {-1, -1};

void OnSignal(int number) {
  const char byte = static_cast<char>(number);
  // Nothing else is safe in a signal handler; the event loop does the rest.
  [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}
#endif

int Run(int argc, char** argv) {
  // Qt's own event loop rather than GLib's, which costs every relayed line more system calls
  // (a wake-up of its own, a second poll) for nothing a bot without a window uses. Asked for
  // this process only: the game client it starts gets the environment as it was.
  const bool loopChosen = qEnvironmentVariableIsSet("QT_NO_GLIB");
  if (!loopChosen) qputenv("QT_NO_GLIB", "1");
  wyrel::qt::GuardedApplication<QCoreApplication> app(argc, argv, "wyrel-headless");
  if (!loopChosen) qunsetenv("QT_NO_GLIB");
  QCoreApplication::setApplicationName(QString::fromLatin1(wyrel::kProductName));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(wyrel::kVersionText));

  std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool journal = wyrel::headless::LogLines::ToJournal();
  int exitCode = wyrel::headless::kExitDone;
  const auto options =
      wyrel::headless::ParseArguments(arguments, std::cout, std::cerr, journal, exitCode);
  if (!options) return exitCode;
  const wyrel::headless::LogLines log(std::cerr, journal);
  if (options->init) {
    // Named as the user called it, so that the printed command works as it is.
    const std::string self =
        std::string(argv[0]).find('/') == std::string::npos
            ? std::string(argv[0])
            : QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
    return wyrel::headless::InitBot(*options->init, options->maps, self, std::cout, log);
  }

  wyrel::headless::Host host(*options, std::cout, std::cerr);
  host.finished = [&](int code) {
    exitCode = code;
    app.quit();
  };
  const auto stop = [&] {
    log.write(wyrel::headless::Level::Info, "wyrel-headless: stopping");
    host.stop();
  };
#if defined(Q_OS_WIN)
  stopRequested = stop;
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
    log.write(wyrel::headless::Level::Error, "wyrel-headless: cannot watch for signals");
    return 1;
  }
  ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
  // Kept from the game client the bot starts: the pipe is the bot's alone.
  for (const int end : signalPipe) ::fcntl(end, F_SETFD, FD_CLOEXEC);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  // systemctl reload: the script file is read again.
  ::sigaction(SIGHUP, &action, nullptr);
  // A game client or server that goes away mid-send must not end the bot.
  ::signal(SIGPIPE, SIG_IGN);

  QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
    char byte = 0;
    [[maybe_unused]] const auto n = ::read(signalPipe[0], &byte, 1);
    if (byte == SIGHUP) {
      host.reload();
      return;
    }
    stop();
  });
#endif

  if (const auto early = host.start()) return *early;
  app.exec();
  return app.failed() ? wyrel::qt::kExitInternalError : exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  return wyrel::qt::RunGuarded("wyrel-headless", [&] { return Run(argc, argv); });
}
