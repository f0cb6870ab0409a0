// tesrin-wyrel: the desktop program.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include "app/main_window.h"
#include "app/prompter.h"
#include "bot/bot.h"
#include "bot/settings_file.h"
#include "bot/version.h"
#include "net/connect.h"
#include "net/session.h"
#include "platform/files.h"
#include "qt/guarded_application.h"
#include "qt/platform.h"
#include "qt/program_folder.h"

namespace {

int Run(int argc, char** argv) {
  wyrel::qt::GuardedApplication<QApplication> app(argc, argv, "tesrin-wyrel");
  QApplication::setApplicationName(QString::fromLatin1(wyrel::kProductName));
  QApplication::setApplicationVersion(QString::fromLatin1(wyrel::kVersionText));
  // The window hides to the tray; only the shutdown ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  wyrel::Bot bot;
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
  window.Form_Load();
  if (window.shutDown()) return 0;
  window.show();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  return wyrel::qt::RunGuarded("tesrin-wyrel", [&] { return Run(argc, argv); });
}
