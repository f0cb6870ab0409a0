// tesrin-wyrel: the desktop program.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/prompter.h"
#include "bot/bot.h"
#include "bot/settings_file.h"
#include "bot/version.h"
#include "cli/command_line.h"
#include "engine/engine_bot.h"
#include "net/connect.h"
#include "net/session.h"
#include "platform/files.h"
#include "qt/guarded_application.h"
#include "qt/platform.h"
#include "qt/program_folder.h"

namespace {

constexpr const char* kDetails =
    "The window shows the bot's console, its status and the script; File > Open loads a bot\n"
    "profile (.twm), the configuration dialog makes one. The settings and the script's data\n"
    "files live in the program's own folder when it can be written and the program is not\n"
    "installed in a system folder, otherwise in the per-user folder\n"
    "(~/.local/share/Tesrin Wyrel).\n"
    "\n"
    "FILE, a bot profile (.twm) or a script (.ws), is opened as File > Open and the script\n"
    "editor open it (the Windows installer opens these file types with the program).\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are passed on to Qt.\n"
    "\n"
    "Exit status:\n"
    "  0   the program was shut down\n"
    "  2   bad arguments\n"
    "  70  an internal error\n";

// The program's own options are read before Qt opens the display, so that --help and
// --version work without one; Qt's single-dash options are left to Qt.
std::optional<int> ReadCommandLine(int argc, char** argv) {
  std::vector<std::string> ours;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--", 0) == 0 || argument == "-h") ours.push_back(argument);
  }
  wyrel::cli::CommandLine line({"tesrin-wyrel",
                                {"[--help] [--version] [QT-OPTIONS] [FILE]"},
                                "The desktop program of Tesrin Wyrel, a bot-making client for "
                                "the online game Furcadia.",
                                kDetails});
  return line.parse(ours);
}

int Run(int argc, char** argv) {
  if (const auto done = ReadCommandLine(argc, argv)) return *done;
  wyrel::qt::GuardedApplication<QApplication> app(argc, argv, "tesrin-wyrel");
  QApplication::setApplicationName(QString::fromLatin1(wyrel::kProductName));
  QApplication::setApplicationVersion(QString::fromLatin1(wyrel::kVersionText));
  // The window hides to the tray; only the shutdown ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  wyrel::EngineBot bot;
  bot.programFolder = wyrel::qt::ProgramFolder();
  bot.currentDirectory = QDir::currentPath().toLocal8Bit().toStdString();
  wyrel::ReadSettings(bot);
  // What a rewrite interrupted by a crash left behind.
  wyrel::files::RemoveStaleTemporaries(bot.programFolder);

  // The sockets, the programs the bot starts, its timers and the clock.
  wyrel::qt::Platform platform;
  platform.Install(bot);
  wyrel::AttachSession(bot);

  wyrel::app::QtPrompter prompter;
  wyrel::app::AppOptions options;
  options.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
  options.userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  wyrel::app::frmWyrel window(bot, prompter, options);
  QObject::connect(&window, &wyrel::app::frmWyrel::shutdownFinished, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  // In the window's console, never through a recorder that may stand in for it later: the
  // note is the program's, not what the bot showed.
  bot.noticeSink = [&window](const std::string& m) { window.consoleAppend(m); };
  window.Form_Load();
  if (window.shutDown()) return 0;
  // What is left once Qt has taken its own options.
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (!arguments[i].startsWith(QLatin1Char('-'))) {
      window.openStartFile(arguments[i].toLocal8Bit().toStdString());
    }
  }
  window.show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  return wyrel::qt::RunGuarded("tesrin-wyrel", [&] { return Run(argc, argv); });
}
