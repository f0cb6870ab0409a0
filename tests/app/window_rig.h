// The main window on test doubles, in a program folder of its own or a shared one (several
// starts of the program in a row); and the whole desktop program on real sockets.
#pragma once

#include <QAction>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "app/main_window.h"
#include "bot/bot.h"
#include "bot/settings_file.h"
#include "doubles.h"
#include "engine/engine_bot.h"
#include "net/session.h"
#include "qt/platform.h"
#include "scripted_prompter.h"

namespace wyrel::test {

struct WindowRig {
  explicit WindowRig(const QString& programFolder = QString(), bool tray = false,
                     const QString& userFolder = QString()) {
    const QString folderPath = programFolder.isEmpty() ? ownFolder.path() : programFolder;
    // The shell until the window takes over.
    doubles::Install(
        bot, {.sckServer = &server, .sckClient = &client, .shell = &shell, .processes = &processes},
        folderPath.toStdString());
    app::AppOptions options;
    options.trayAvailable = tray;
    options.checkForUpdate = false;
    options.userFolder = userFolder;
    window = std::make_unique<app::frmWyrel>(bot, prompter, options);
  }
  QString folder() const { return QString::fromStdString(bot.programFolder.string()); }
  QString settingsPath() const { return folder() + QStringLiteral("/tWyrel.cfg"); }
  QByteArray settings() const {
    QFile f(settingsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  template <class T>
  T* find(const QString& name) const {
    return window->findChild<T*>(name);
  }

  QTemporaryDir ownFolder;
  EngineBot bot;
  RecordingSocket server;
  RecordingSocket client;
  RecordingProcesses processes;
  ScriptedPrompter prompter;
  ScriptedShell shell;
  std::unique_ptr<app::frmWyrel> window;
};

// The desktop program as main() puts it together, on real sockets, in a given program folder,
// with the boxes and file dialogs answered by the test and no update check (no network in tests).
struct DesktopProgram {
  explicit DesktopProgram(const QString& folder) {
    bot.programFolder = folder.toLocal8Bit().toStdString();
    bot.currentDirectory = bot.programFolder;
    ReadSettings(bot);
    platform.Install(bot);
    AttachSession(bot);
    app::AppOptions options;
    options.trayAvailable = false;
    options.checkForUpdate = false;
    window = std::make_unique<app::frmWyrel>(bot, prompter, options);
    window->Form_Load();
  }

  template <class T>
  T* find(const char* name) const {
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  void menu(const char* item) const { find<QAction>(item)->trigger(); }

  EngineBot bot;
  qt::Platform platform;
  ScriptedPrompter prompter;
  std::unique_ptr<app::frmWyrel> window;
};

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

}  // namespace wyrel::test
