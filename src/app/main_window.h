// The main window: the console, the send box, the control panel, the menus and the status bar.
// Loading it starts the program and closing it ends the program. It is the engine's Shell.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPoint>
#include <memory>
#include <string>

#include "app/qt_file_dialog.h"
#include "app/send_box.h"
#include "app/update_check.h"
#include "platform/shell.h"
#include "profile/profile_file.h"
#include "profile/startup_file.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTabBar;
class QLockFile;
class QSettings;

namespace wyrel {
class Bot;
class InputObserver;
namespace record {
class SessionRecorder;
}
}  // namespace wyrel

namespace wyrel::app {

class Console;
class EchoSocket;
class Prompter;
class frmCfg;
class frmMonitor;
class frmWS;

struct AppOptions {
  // Without a notification area, minimizing leaves the window minimized instead of hiding it.
  bool trayAvailable = true;
  bool checkForUpdate = true;
  int updateTimeoutMs = kUpdateTimeoutMs;
  // The user's own folder: the desktop choices ("tWyrel-user.ini") and the session logs
  // ("logs"). Empty: nothing is remembered and no log can be kept.
  QString userFolder;
};

class frmWyrel : public QMainWindow, public Shell {
  Q_OBJECT

 public:
  frmWyrel(Bot& bot, Prompter& prompter, AppOptions options, QWidget* parent = nullptr);
  ~frmWyrel() override;

  // Startup, in order: tray icon, profile dialog, editor and script dialog, caption, settings
  // file (and its last profile), configuration dialog, the running flag, the update check.
  void Form_Load();
  // A file the program was started with, as the desktop's file manager opens one: a bot
  // profile (.twm) loads as File > Open loads it, a script (.ws) opens in the script editor.
  void openStartFile(const std::string& path);

  // Shell.
  void consoleAppend(const std::string& line) override;
  void consoleClear() override;
  void setStatusPanel(int panel, const std::string& text) override;
  void setMenuEnabled(MenuItem item, bool enabled) override;
  BoxAnswer messageBox(const std::string& text, BoxButtons buttons, BoxIcon icon,
                       const std::string& title) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;

  void txtSend_Enter();
  void tsControls_Click();
  void lstView_Click();
  void cmdHelp_Click();
  void mnuCfg_Click();
  void mnuScript_Click();
  void cmdEmoticon_Click(int index);
  void cmdC_Click(int index);

  // The configuration dialog, created again when a Cancel destroyed it.
  frmCfg& configuration();
  frmWS& editor() { return *ws_; }
  Console& console() { return *console_; }
  frmMonitor& monitor() { return *monitor_; }
  QMenu* trayMenu() const { return trayMenu_; }
  bool mainWindowRunning() const;
  // The shutdown has run, possibly already during startup (the tray menu's Exit while the update
  // question is open); the window is not to be shown again.
  bool shutDown() const { return shutDown_; }

  QtFileDialog profileFileDialog;
  // What the profile flows work on; valid from startup on.
  ProfileFiles& profileFiles() { return *profileFiles_; }
  // The client-line handling that typed lines are offered to.
  OfferLine offerLine;

 signals:
  // The shutdown has run; the program may end.
  void shutdownFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class LineOrder;
  // Asks before a connected bot is ended; false: the user keeps it running.
  bool confirmQuit();
  // Holds the current profile's lock, and warns when another copy of the program holds it.
  void watchProfile();
  void serverLineBegins(const std::string& line);
  void otherInput();
  // Tells the console of a connection made, lost or ended, once per change.
  void tellConnection(const std::string& status);
  QString serverText() const;
  void buildMenus();
  // Whether the background update check is to ask the server now; notes the time if so.
  bool updateCheckDue();
  void askForUpdate();
  void mnuAbout_Click();
  // File > Record Session...: starts a recording, or stops the one running.
  void mnuRecord_Click();
  void showRecording();
  void buildViewMenu();
  void orderTabs();
  // The desktop choices kept in the user's folder, beside the settings file's.
  std::unique_ptr<QSettings> userSettings() const;
  void readUserSettings();
  void rememberConnection();
  void selectRememberedConnection(frmCfg& cfg);
  void setSessionLog(bool on);
  void buildConsole();
  QWidget* buildControlPanel(QWidget* parent);
  void showConfiguration(bool refresh);
  void readSettingsFile();
  WindowPosition windowPosition() const;
  void profileFlow(void (*flow)(Bot&, ProfileFiles&));
  void startGameTool(const char* file, bool withCharacter);
  double twipsPerPixelX() const;
  double twipsPerPixelY() const;
  void placeOnScreen();
  QString windowStatePath() const;
  void restoreWindowState();
  void saveWindowState();
  void applyConsoleColours();
  // The tray's tip: the product and version, and what the connection is doing.
  QString trayToolTip(const QString& connection) const;

  Bot& bot_;
  Prompter& prompter_;
  AppOptions options_;
  std::unique_ptr<frmWS> ws_;
  std::unique_ptr<ProfileFiles> profileFiles_;
  std::unique_ptr<frmCfg> cfg_;
  QSystemTrayIcon* trayIcon_ = nullptr;
  QMenu* trayMenu_ = nullptr;
  bool shutDown_ = false;
  // The frame's place asked for before the first show; it is made good once the window system
  // has told the frame's size, which on some desktops happens only after the window appears.
  QPoint wantedPlace_;
  bool placing_ = false;
  int placeCorrections_ = 0;
  QElapsedTimer placeClock_;
  bool shownOnce_ = false;
  static constexpr int kPlacingMs = 1500;
  Shell* previousShell_ = nullptr;
  std::unique_ptr<LineOrder> lineOrder_;
  std::unique_ptr<QLockFile> profileLock_;
  QString lockedProfile_;
  InputObserver* previousObserver_ = nullptr;
  bool echoExpected_ = false;
  std::string echoOfLine_;
  std::string connectionStatus_ = "Disconnected";

  QPlainTextEdit* lstView_ = nullptr;
  QLineEdit* txtSend_ = nullptr;
  QPlainTextEdit* txtView_ = nullptr;
  QTabBar* tsControls_ = nullptr;
  QFrame* fmeTab_[5] = {};
  QLabel* panels_[2] = {};
  std::unique_ptr<Console> console_;
  std::unique_ptr<EchoSocket> echo_;
  frmMonitor* monitor_ = nullptr;
  bool monitorSized_ = false;
  QAction* mnuTimestamps_ = nullptr;
  QAction* mnuLogSession_ = nullptr;
  QAction* mnuRecord_ = nullptr;
  QAction* mnuCheckUpdates_ = nullptr;
  QLabel* sbRecording_ = nullptr;
  std::unique_ptr<record::SessionRecorder> recorder_;
  QAction* mnuConnect_ = nullptr;
  QAction* mnuDisconnect_ = nullptr;
  QAction* mnuSAM_ = nullptr;
};

}  // namespace wyrel::app
