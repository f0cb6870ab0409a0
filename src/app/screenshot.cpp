// wyrel-screenshot: renders the main window, the configuration dialog and the script editor
// to PNG files, for the documentation. Run with QT_QPA_PLATFORM=offscreen.
//   wyrel-screenshot OUTPUT_FOLDER [PROGRAM_FOLDER]
// The program folder supplies the command list (e.g. data/); it is only read.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "app/configuration_dialog.h"
#include "app/console.h"
#include "app/main_window.h"
#include "app/monitor_dock.h"
#include "app/prompter.h"
#include "app/script_window.h"
#include "bot/bot.h"
#include "engine/engine_bot.h"
#include "net/session.h"
#include "script/events.h"
#include "script/run_script.h"

namespace {

// The events are processed between show() and grab() so that pending layout, resize and palette
// changes reach the widget before its picture is taken. The result is both printed and returned,
// since main() folds it into the exit code.
bool Save(QWidget& w, const QString& path) {
  w.show();
  QApplication::processEvents();
  const bool ok = w.grab().save(path, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

// A dark desktop theme, as a user might have chosen it.
QPalette DarkPalette() {
  // The roles are set one by one because the editor's highlighter and gutter take their colours
  // from the palette. Base is darker than Window here, so text areas stand out from the frame
  // around them.
  QPalette p;
  const QColor window(45, 45, 48), base(30, 30, 32), text(222, 222, 222), button(55, 55, 60);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Light, QColor(80, 80, 86));
  p.setColor(QPalette::Midlight, QColor(70, 70, 76));
  p.setColor(QPalette::Mid, QColor(95, 95, 100));
  p.setColor(QPalette::Dark, QColor(25, 25, 27));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Highlight, QColor(60, 100, 170));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(120, 170, 255));
  p.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  return p;
}

// A few triggers for the monitor to show: one answers the greeting, one waits for a farewell.
const char* const kMonitorScript =
    "WSPK 01.00 Wyrel\r\n"
    "(0:3) someone speaks\r\n"
    "(1:117) {[message]} {Hello, Wyrel!}\r\n"
    "(5:68) set the variable {greeted} and store {[player]} in it.\r\n"
    "(0:3) someone speaks\r\n"
    "(1:117) {[message]} {bye}\r\n"
    "(5:68) set the variable {left} and store {[player]} in it.\r\n"
    "*Endtriggers* 9999 *Endtriggers*\r\n";

}  // namespace

int main(int argc, char** argv) {
  // QApplication has to exist before any widget, and it takes the options Qt knows out of argc and
  // argv. The count tested below is therefore what is left for this program.
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: wyrel-screenshot OUTPUT_FOLDER [PROGRAM_FOLDER]\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  // Stands in as the program folder when no second argument is given, and is deleted with its
  // content when main() returns.
  QTemporaryDir scratch;
  wyrel::EngineBot bot;
  bot.programFolder =
      (argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path()).toLocal8Bit().toStdString();
  bot.currentDirectory = bot.programFolder;
  bot.profile.owners = "Wyrel|Keeper, Sample|Owner";
  bot.profile.maps = "The|Vinca";
  bot.profile.ignores = {"Noisy Furre"};

  wyrel::app::QtPrompter prompter;
  wyrel::app::AppOptions options;
  options.trayAvailable = false;
  options.checkForUpdate = false;
  wyrel::app::frmWyrel window(bot, prompter, options);
  window.Form_Load();
  window.resize(window.sizeHint().expandedTo(QSize(820, 560)));
  // As in a session: connected, the game's lines and the bot's own.
  window.setStatusPanel(1, "Wyrel");
  window.setStatusPanel(2, wyrel::kStatusConnected);
  // The triggers have to be in place before RunScript() below, which runs them against the speaker
  // and message set in bot.game.
  bot.script.setScriptText(kMonitorScript);
  // Following the greeting in full, as an open monitor does.
  window.monitor().attach();
  using wyrel::app::ConsoleKind;
  window.consoleAppend("(You enter the dream.)");
  window.consoleAppend("[Welcome to Tesrin Wyrel]");
  window.console().append(QStringLiteral("\"Hello, everyone!"), ConsoleKind::Sent);
  window.consoleAppend("Sample Owner: Hello, Wyrel!");
  // The name carries a "|" here and a blank in the console line above. With this message the first
  // condition of kMonitorScript, {Hello, Wyrel!}, fits and the second, {bye}, does not, so the
  // monitor has both outcomes to show.
  bot.game.speakerName = "Sample|Owner";
  bot.game.messageText = "Hello, Wyrel!";
  bot.game.mapName = "The Vinca";
  wyrel::RunScript(bot, wyrel::event::kSpeech);
  window.console().append(QStringLiteral(":waves to Sample Owner."), ConsoleKind::Sent);
  window.consoleAppend(
      "Sample Owner: This line is long enough to show that the console wraps what does not fit "
      "on one line instead of cutting it off.");
  window.console().append(QStringLiteral("Not connected: \"anyone?\" was not sent."),
                          ConsoleKind::Notice);
  bool ok = Save(window, out + QStringLiteral("/main-window.png"));
  QApplication::processEvents();
  auto* tabs = window.findChild<QTabBar*>(QStringLiteral("tsControls"));
  // Page 0 is already in main-window.png, so the loop starts at 1. The letter follows the page
  // index: page 1 gives 'a' + 1, which is main-window-page-b.png.
  for (int page = 1; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    const QString name = QStringLiteral("/main-window-page-%1.png").arg(QChar('a' + page));
    // Save() stands left of && so that it runs even after an earlier failure. The other way round,
    // one failed picture would skip the rest.
    ok = Save(window, out + name) && ok;
  }
  tabs->setCurrentIndex(0);

  // The monitor beside the console, with the trace of the greeting and the variables.
  wyrel::app::frmMonitor& monitor = window.monitor();
  monitor.show();
  window.resize(1180, 600);
  QApplication::processEvents();
  // The variables are read again here, after the script has run, so that the picture holds what
  // the triggers stored.
  monitor.refreshVariables();
  ok = Save(window, out + QStringLiteral("/main-window-monitor.png")) && ok;
  // The palette is set on the whole application, and the events that follow let the open widgets
  // take it up before the picture.
  QApplication::setPalette(DarkPalette());
  QApplication::processEvents();
  ok = Save(window, out + QStringLiteral("/main-window-dark.png")) && ok;
  // Back to the style's own palette, or the configuration and editor pictures below would come out
  // dark as well.
  QApplication::setPalette(QApplication::style()->standardPalette());
  monitor.hide();
  window.resize(window.sizeHint().expandedTo(QSize(820, 560)));

  wyrel::app::frmCfg& cfg = window.configuration();
  cfg.RefreshFromProfile();
  cfg.adjustSize();
  ok = Save(cfg, out + QStringLiteral("/configuration.png")) && ok;
  if (auto* pages = cfg.findChild<QListWidget*>(QStringLiteral("lstCfg"))) pages->setCurrentRow(1);
  ok = Save(cfg, out + QStringLiteral("/configuration-options.png")) && ok;
  cfg.hide();

  wyrel::app::frmWS& ws = window.editor();
  ws.resize(640, 560);
  if (auto* tree = ws.findChild<QTreeWidget*>(QStringLiteral("tvwCmds"))) {
    // The first top-level item is the causes node, which the editor window adds before the
    // conditions and effects.
    tree->expandItem(tree->topLevelItem(0));
  }
  ok = Save(ws, out + QStringLiteral("/script-editor.png")) && ok;

  // The editor with a finding of the script checker: underlined, marked and listed.
  if (auto* box = ws.findChild<QPlainTextEdit*>(QStringLiteral("txtScript"))) {
    // Replacing the text starts the editor's delayed check; checkNow() runs it without the wait.
    box->setPlainText(QStringLiteral(
        "WSPK 01.00 Wyrel\n* Greets whoever speaks.\n(0:3) When someone says something,\n"
        " (1:6) and the message contains {hello},\n     (5:2) {Hello, [palyer]!}\n"
        "*Endtriggers* 9999 *Endtriggers*\n"));
    ws.checkNow();
    while (ws.checking()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The findings come back through a signal handled on this thread, so events have to be
    // processed for them to reach the text box and the problems list before Save().
    QCoreApplication::processEvents();
    ok = Save(ws, out + QStringLiteral("/script-editor-diagnostic.png")) && ok;
  }
  ws.mainWindowRunning = false;
  ws.hide();
  window.hide();
  // 0 means that all pictures were written, 1 that at least one failed; 2 is kept for a wrong
  // call.
  return ok ? 0 : 1;
}
