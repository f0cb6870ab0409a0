// wyrel-screenshot: renders the main window, the configuration dialog and the script editor
// to PNG files, for the documentation. Run with QT_QPA_PLATFORM=offscreen.
//   wyrel-screenshot OUTPUT_FOLDER [PROGRAM_FOLDER]
// The program folder supplies the command list (e.g. data/); it is only read.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "app/frmCfg.h"
#include "app/frmWS.h"
#include "app/frmWyrel.h"
#include "app/prompter.h"
#include "bot/bot.h"

namespace {

bool Save(QWidget& w, const QString& path) {
  w.show();
  QApplication::processEvents();
  const bool ok = w.grab().save(path, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: wyrel-screenshot OUTPUT_FOLDER [PROGRAM_FOLDER]\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  QTemporaryDir scratch;
  wyrel::Bot bot;
  bot.programFolder = (argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path()).toStdString();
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
  for (const char* line : {"(You enter the dream.)", "[Welcome to Tesrin Wyrel]",
                           "Sample Owner: Hello, Wyrel!", "Wyrel waves."}) {
    window.consoleAppend(line);
  }
  bool ok = Save(window, out + QStringLiteral("/main-window.png"));
  auto* tabs = window.findChild<QTabBar*>(QStringLiteral("tsControls"));
  for (int page = 1; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    const QString name = QStringLiteral("/main-window-page-%1.png").arg(QChar('a' + page));
    ok = Save(window, out + name) && ok;
  }
  tabs->setCurrentIndex(0);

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
    tree->expandItem(tree->topLevelItem(0));
  }
  ok = Save(ws, out + QStringLiteral("/script-editor.png")) && ok;
  ws.mainWindowRunning = false;
  ws.hide();
  window.hide();
  return ok ? 0 : 1;
}
