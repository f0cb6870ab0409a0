#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/configuration_dialog.h"
#include "app/console.h"
#include "app/echo_socket.h"
#include "app/icons.h"
#include "app/monitor_dock.h"
#include "app/prompter.h"
#include "app/qt_text.h"
#include "app/script_window.h"
#include "app/tray_icon.h"
#include "app/try_offline.h"
#include "app/update_check.h"
#include "app/window_place.h"
#include "bot/bot.h"
#include "bot/version.h"
#include "effects/outgoing_commands.h"
#include "net/connect.h"
#include "net/session.h"
#include "net/session_recorder.h"
#include "platform/files.h"
#include "profile/profile_file.h"
#include "profile/startup_file.h"
#include "script/run_script.h"
#include "text/text.h"

namespace wyrel::app {

// Tells the window where one input ends and the next begins, so that an answer is shown after
// the line that caused it.
class frmWyrel::LineOrder : public InputObserver {
 public:
  explicit LineOrder(frmWyrel& window) : window_(window) {}
  void serverLine(const std::string& line) override {
    window_.serverLineBegins(line);
    if (window_.previousObserver_) window_.previousObserver_->serverLine(line);
  }
  void clientLine(const std::string& line) override {
    window_.otherInput();
    if (window_.previousObserver_) window_.previousObserver_->clientLine(line);
  }
  void scriptTick() override {
    window_.otherInput();
    if (window_.previousObserver_) window_.previousObserver_->scriptTick();
  }
  void moveTick() override {
    window_.otherInput();
    if (window_.previousObserver_) window_.previousObserver_->moveTick();
  }
  void eventRaised(std::int16_t event) override {
    window_.monitor_->eventRaised(event);
    if (window_.previousObserver_) window_.previousObserver_->eventRaised(event);
  }

 private:
  frmWyrel& window_;
};

namespace {

struct QuickButton {
  const char* caption;  // nullptr: a picture button
  const char* tag;
  const char* glyph;
  const char* words;  // what the button does, for its tooltip and for screen readers
};

const QuickButton kPageA[] = {
    {nullptr, "stand", "\xE2\x86\x91", "Stand up"},
    {"Sit", "sit", nullptr, "Sit down"},
    {nullptr, ">", "\xE2\x86\xBB", "Turn clockwise"},
    {nullptr, "<", "\xE2\x86\xBA", "Turn counter-clockwise"},
    {"Liedown", "liedown", nullptr, "Lie down"},
    {nullptr, "m 7", "\xE2\x86\x96", "Move north-west"},
    {nullptr, "m 9", "\xE2\x86\x97", "Move north-east"},
    {nullptr, "m 1", "\xE2\x86\x99", "Move south-west"},
    {nullptr, "m 3", "\xE2\x86\x98", "Move south-east"},
    {"Get", "get", nullptr, "Pick up or put down an object"},
    {"Use", "use", nullptr, "Use the object in your paws"},
};
const QuickButton kPageB[] = {
    {nullptr, "goback", "\xE2\x86\xA9", "Go back to the previous map"},
    {nullptr, "gomap %", "%", "Go to the main map \"%\""},
    {nullptr, "goalleg", "Al", "Go to Allegria Island"},
    {nullptr, "gomap &", "&", "Go to the main map \"&\""},
    {nullptr, "gomap *", "*", "Go to the main map \"*\""},
    {nullptr, "gostart", "St", "Go to the starting map"},
    {nullptr, "gomap (", "(", "Go to the main map \"(\""},
    {nullptr, "gomap $", "$", "Go to the main map \"$\""},
    {nullptr, "gomap '", "'", "Go to the main map \"'\""},
};
const char* const kSmileys[16] = {"#SA", "#SB", "#SC", "#SD", "#SE", "#SF", "#SM", "#SN",
                                  "#SG", "#SH", "#SI", "#SJ", "#SK", "#SL", "#SO", "#SP"};
const char* const kPageC[] = {"Furcadia  Player Editor", "Furcadia Configuration",
                              "Wyrel Configuration"};
const char* const kPageCWords[] = {"Start the game's player editor with the bot's character",
                                   "Start the game's configuration program",
                                   "Open the bot's configuration"};
const QuickButton kPageD[] = {
    {nullptr, "wings", "Wi", "Spread or fold wings"},
    {nullptr, "dragon", "Dr", "Turn into a dragon"},
    {nullptr, "breath", "Br", "Breathe fire"},
    {nullptr, "phoenix", "Ph", "Turn into a phoenix"},
    {"Flame", "flame", nullptr, "Burst into flame"},
    {"Portrait", "portrchng", nullptr, "Change the portrait"},
};
const QuickButton kPageE[] = {{"Gryffe", "gryffe", nullptr, "Turn into a gryffe"},
                              {"Eagle", "eagle", nullptr, "Turn into an eagle"}};

// The widgets of a grid in reading order: row by row, left to right.
QList<QWidget*> InReadingOrder(const QGridLayout* grid) {
  struct Cell {
    int row, column;
    QWidget* widget;
  };
  std::vector<Cell> cells;
  for (int i = 0; i < grid->count(); ++i) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
    if (QWidget* w = grid->itemAt(i)->widget()) cells.push_back({row, column, w});
  }
  std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  QList<QWidget*> out;
  for (const Cell& c : cells) out << c.widget;
  return out;
}

QFont LogoFont() {
  // Papyrus where it is installed; otherwise the nearest calligraphic face, or a serif italic.
  const QStringList families = QFontDatabase::families();
  QFont font;
  for (const char* candidate : {"Papyrus", "URW Chancery L", "Z003", "TeX Gyre Chorus"}) {
    if (families.contains(QString::fromLatin1(candidate), Qt::CaseInsensitive)) {
      font.setFamily(QString::fromLatin1(candidate));
      font.setPointSize(30);
      return font;
    }
  }
  font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
  font.setStyleHint(QFont::Fantasy);
  font.setItalic(true);
  font.setBold(true);
  font.setPointSize(26);
  return font;
}

}  // namespace

frmWyrel::frmWyrel(Bot& bot, Prompter& prompter, AppOptions options, QWidget* parent)
    : QMainWindow(parent),
      profileFileDialog(prompter),
      offerLine([](Bot& b, const std::string& line) { return wyrel::ProcessClientLine(b, line); }),
      bot_(bot),
      prompter_(prompter),
      options_(options) {
  setObjectName(QStringLiteral("frmWyrel"));
  setWindowIcon(WindowIcon());
  // Lines the bot sends show in the console as well; the socket itself is left as it was.
  echo_ = std::make_unique<EchoSocket>(*bot_.sckServer);
  bot_.sckServer = echo_.get();
  monitor_ = new frmMonitor(bot_, this);
  monitor_->setLimit(bot_.settings.consoleScrollback);
  addDockWidget(Qt::RightDockWidgetArea, monitor_);
  monitor_->hide();
  // The monitor asks the runner to explain itself only while it is open: explaining takes the
  // runner off its fast path, which a large script on a busy map would feel.
  connect(monitor_->toggleViewAction(), &QAction::toggled, monitor_, [this](bool open) {
    open ? monitor_->attach() : monitor_->detach();
    // Opened the first time, it takes room enough to read a step, where the window has it.
    if (open && !monitorSized_ && monitor_->width() < 380 && width() >= 1000) {
      monitorSized_ = true;
      resizeDocks({monitor_}, {380}, Qt::Horizontal);
    }
  });
  buildMenus();
  buildConsole();
  orderTabs();
  echo_->sentLine = [this](const std::string& line) {
    // An answer shows after the line that caused it, which the session echoes last.
    const QString shown = MaskedCommand(ToQ(line));
    if (echoExpected_) {
      console_->hold(shown, ConsoleKind::Sent);
    } else {
      console_->append(shown, ConsoleKind::Sent);
    }
  };
  lineOrder_ = std::make_unique<LineOrder>(*this);
  previousObserver_ = bot_.observer;
  bot_.observer = lineOrder_.get();

  statusBar()->setObjectName(QStringLiteral("sbWyrel"));
  statusBar()->setSizeGripEnabled(false);
  // The bot's name once the game has told it; no placeholder before.
  panels_[0] = new QLabel(this);
  panels_[0]->setObjectName(QStringLiteral("sbWyrel_1"));
  panels_[1] = new QLabel(QStringLiteral("Disconnected"), this);
  panels_[1]->setObjectName(QStringLiteral("sbWyrel_2"));
  panels_[1]->setToolTip(QStringLiteral("Connection status"));
  for (QLabel* panel : panels_) {
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(160);
    statusBar()->addWidget(panel);
  }
  sbRecording_ = new QLabel(QStringLiteral("\u25CF Recording"), this);
  sbRecording_->setObjectName(QStringLiteral("sbRecording"));
  sbRecording_->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
  statusBar()->addPermanentWidget(sbRecording_);
  sbRecording_->hide();
  previousShell_ = bot_.shell;
  bot_.shell = this;
}

frmWyrel::~frmWyrel() {
  // Ends before the sockets and the shell it stands in front of go.
  recorder_.reset();
  bot_.ownFiles.clear();
  if (bot_.shell == this) bot_.shell = previousShell_;
  if (bot_.sckServer == echo_.get()) bot_.sckServer = &echo_->inner();
  if (bot_.observer == lineOrder_.get()) bot_.observer = previousObserver_;
  monitor_->detach();
  if (trayIcon_) trayIcon_->hide();
}

void frmWyrel::buildMenus() {
  auto item = [this](QMenu* menu, const char* name, const char* caption, QKeySequence key,
                     auto handler) {
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  item(file, "mnuNew", "&New Wyrel", QKeySequence(Qt::CTRL | Qt::Key_N),
       [this] { profileFlow(&wyrel::NewProfile); });
  item(file, "mnuOpen", "&Open Wyrel", QKeySequence(Qt::CTRL | Qt::Key_O),
       [this] { profileFlow(&wyrel::OpenProfile); });
  item(file, "mnuSave", "&Save Wyrel", QKeySequence(Qt::CTRL | Qt::Key_S),
       [this] { profileFlow(&wyrel::SaveProfile); });
  item(file, "mnuSaveAs", "Save Wyrel &As...", QKeySequence(Qt::Key_F12),
       [this] { profileFlow(&wyrel::SaveProfileAs); });
  file->addSeparator()->setObjectName(QStringLiteral("mnuSepRecord"));
  mnuRecord_ =
      item(file, "mnuRecord", "&Record Session...", QKeySequence(), [this] { mnuRecord_Click(); });
  file->addSeparator()->setObjectName(QStringLiteral("mnuSep0"));
  item(file, "mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  // Ctrl+C copies, as everywhere else on the desktop; the configuration has a key of its own.
  item(edit, "mnuCfg", "&Configuration", QKeySequence(Qt::CTRL | Qt::Key_Comma),
       [this] { mnuCfg_Click(); });
  item(edit, "mnuScript", "&Script", QKeySequence(Qt::Key_F11), [this] { mnuScript_Click(); });

  QAction* find = edit->addAction(QStringLiteral("&Find..."));
  find->setObjectName(QStringLiteral("mnuFind"));
  find->setShortcut(QKeySequence::Find);
  connect(find, &QAction::triggered, this, [this] { console_->showFind(); });
  buildViewMenu();

  QMenu* run = menuBar()->addMenu(QStringLiteral("&Run"));
  run->setObjectName(QStringLiteral("mnuRun"));
  mnuConnect_ =
      item(run, "mnuConnect", "&Connect", QKeySequence(Qt::Key_F2), [this] { Connect(bot_); });
  mnuDisconnect_ = item(run, "mnuDisconnect", "&Disconnect", QKeySequence(Qt::Key_F3), [this] {
    if (recorder_) recorder_->menu("disconnect");
    wyrel::Disconnect(bot_);
  });
  run->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
  mnuSAM_ = item(run, "mnuSAM", "Stand Alone &Mode", QKeySequence(Qt::Key_F4), [this] {
    if (recorder_) recorder_->menu("standalone");
    wyrel::StandAloneMode(bot_);
  });
  mnuDisconnect_->setEnabled(false);
  mnuSAM_->setEnabled(false);
  run->addSeparator()->setObjectName(QStringLiteral("mnuSepOffline"));
  item(run, "mnuTryOffline", "Try &Offline...", QKeySequence(),
       [this] { TryOffline::Of(bot_, prompter_, this).ask(); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  item(help, "mnuGHelp", "Wyrel &Help", QKeySequence(Qt::Key_F1), [this] { cmdHelp_Click(); });
  help->addSeparator();
  mnuCheckUpdates_ = help->addAction(QStringLiteral("Check for &Updates at Start"));
  mnuCheckUpdates_->setObjectName(QStringLiteral("mnuCheckUpdates"));
  mnuCheckUpdates_->setCheckable(true);
  mnuCheckUpdates_->setChecked(true);
  mnuCheckUpdates_->setEnabled(!options_.userFolder.isEmpty());
  connect(mnuCheckUpdates_, &QAction::toggled, this, [this](bool on) {
    if (auto settings = userSettings()) settings->setValue(QStringLiteral("update/check"), on);
  });
  help->addSeparator();
  item(help, "mnuAbout", "&About Tesrin Wyrel", QKeySequence(), [this] { mnuAbout_Click(); });
}

void frmWyrel::orderTabs() {
  // Tab follows what the eye reads: the left column from the top, each page of buttons row by
  // row, then the console, the send box and the view box.
  QList<QWidget*> chain{findChild<QWidget*>(QStringLiteral("cmdHelp")), tsControls_};
  for (QFrame* page : fmeTab_) {
    QLayout* layout = page->layout();
    if (const auto* grid = qobject_cast<QGridLayout*>(layout)) {
      chain << InReadingOrder(grid);
    } else if (layout) {
      for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* w = layout->itemAt(i)->widget()) chain << w;
      }
    }
  }
  chain << findChild<QWidget*>(QStringLiteral("cmdExit")) << lstView_;
  for (const char* name : {"txtFind", "cmdFindPrevious", "cmdFindNext", "cmdFindClose"}) {
    chain << console_->findBar()->findChild<QWidget*>(QString::fromLatin1(name));
  }
  chain << txtSend_ << txtView_;
  chain.removeAll(nullptr);
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void frmWyrel::buildViewMenu() {
  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("mnuView"));
  QAction* monitor = monitor_->toggleViewAction();
  monitor->setObjectName(QStringLiteral("mnuMonitor"));
  monitor->setText(QStringLiteral("&Monitor"));
  monitor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  view->addAction(monitor);
  view->addSeparator();
  mnuTimestamps_ = view->addAction(QStringLiteral("Show &Timestamps"));
  mnuTimestamps_->setObjectName(QStringLiteral("mnuTimestamps"));
  mnuTimestamps_->setCheckable(true);
  connect(mnuTimestamps_, &QAction::toggled, this, [this](bool on) {
    console_->setTimestamps(on);
    if (auto settings = userSettings())
      settings->setValue(QStringLiteral("console/timestamps"), on);
  });
  mnuLogSession_ = view->addAction(QStringLiteral("&Log Session to File"));
  mnuLogSession_->setObjectName(QStringLiteral("mnuLogSession"));
  mnuLogSession_->setCheckable(true);
  mnuLogSession_->setEnabled(!options_.userFolder.isEmpty());
  connect(mnuLogSession_, &QAction::toggled, this, [this](bool on) {
    setSessionLog(on);
    if (auto settings = userSettings()) settings->setValue(QStringLiteral("console/log"), on);
  });
}

std::unique_ptr<QSettings> frmWyrel::userSettings() const {
  if (options_.userFolder.isEmpty()) return nullptr;
  return std::make_unique<QSettings>(
      QDir(options_.userFolder).filePath(QStringLiteral("tWyrel-user.ini")), QSettings::IniFormat);
}

void frmWyrel::setSessionLog(bool on) {
  console_->setLogFolder(on && !options_.userFolder.isEmpty()
                             ? QDir(options_.userFolder).filePath(QStringLiteral("logs"))
                             : QString());
}

void frmWyrel::readUserSettings() {
  const auto settings = userSettings();
  if (!settings) return;
  mnuTimestamps_->setChecked(settings->value(QStringLiteral("console/timestamps"), false).toBool());
  mnuLogSession_->setChecked(settings->value(QStringLiteral("console/log"), false).toBool());
  mnuCheckUpdates_->setChecked(settings->value(QStringLiteral("update/check"), true).toBool());
  if (cfg_) selectRememberedConnection(*cfg_);
}

void frmWyrel::selectRememberedConnection(frmCfg& cfg) {
  // The profile's own choice comes first; the one last made on this desktop stands in for a
  // profile that has none.
  if (!bot_.profile.address.empty()) return;
  const auto settings = userSettings();
  if (!settings) return;
  const QString address = settings->value(QStringLiteral("standalone/address")).toString();
  const QString port = settings->value(QStringLiteral("standalone/port")).toString();
  if (!address.isEmpty() || !port.isEmpty()) cfg.selectConnection(FromQ(address), FromQ(port));
}

void frmWyrel::rememberConnection() {
  const auto settings = userSettings();
  if (!settings || !cfg_) return;
  settings->setValue(QStringLiteral("standalone/address"), ToQ(cfg_->selectedAddress()));
  settings->setValue(QStringLiteral("standalone/port"), ToQ(cfg_->selectedPort()));
}

void frmWyrel::buildConsole() {
  auto* console = new QGroupBox(QStringLiteral("Console"), this);
  console->setObjectName(QStringLiteral("fmeConsole"));
  setCentralWidget(console);
  auto* grid = new QGridLayout(console);

  auto* lblLogo = new QLabel(QStringLiteral("Wyrel"), console);
  lblLogo->setObjectName(QStringLiteral("lblLogo"));
  lblLogo->setFont(LogoFont());
  lblLogo->setAlignment(Qt::AlignCenter);
  auto* cmdHelp = new QPushButton(QStringLiteral("Help"), console);
  cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
  connect(cmdHelp, &QPushButton::clicked, this, &frmWyrel::cmdHelp_Click);

  auto* left = new QVBoxLayout;
  left->addWidget(lblLogo);
  left->addWidget(cmdHelp);
  left->addWidget(buildControlPanel(console));
  left->addStretch(1);

  lstView_ = new QPlainTextEdit(console);
  lstView_->setObjectName(QStringLiteral("lstView"));
  // Small enough that the window, the monitor beside it, fits a laptop screen at 150 %.
  lstView_->setMinimumSize(300, 150);
  lstView_->viewport()->installEventFilter(this);
  console_ = std::make_unique<Console>(lstView_, prompter_, console);
  console_->setScrollback(bot_.settings.consoleScrollback);
  txtSend_ = new QLineEdit(console);
  txtSend_->setObjectName(QStringLiteral("txtSend"));
  connect(txtSend_, &QLineEdit::returnPressed, this, &frmWyrel::txtSend_Enter);
  txtSend_->installEventFilter(this);
  txtView_ = new QPlainTextEdit(console);
  txtView_->setObjectName(QStringLiteral("txtView"));
  txtView_->setReadOnly(true);
  txtView_->setFixedHeight(90);
  txtView_->setPlaceholderText(QStringLiteral("Click a console line to read it whole here."));
  auto* lblView = new QLabel(QStringLiteral("Selected &line:"), console);
  lblView->setObjectName(QStringLiteral("lblView"));
  lblView->setBuddy(txtView_);
  auto* lblSend = new QLabel(QStringLiteral("&Say or do:"), console);
  lblSend->setObjectName(QStringLiteral("lblSend"));
  lblSend->setBuddy(txtSend_);
  txtSend_->setPlaceholderText(
      QStringLiteral("Speech; :emote, -shout, /name whisper, `raw command; Enter sends"));
  applyConsoleColours();

  auto* right = new QVBoxLayout;
  right->addWidget(lstView_, 1);
  right->addWidget(console_->findBar());
  auto* sendRow = new QHBoxLayout;
  sendRow->addWidget(lblSend);
  sendRow->addWidget(txtSend_, 1);
  right->addLayout(sendRow);
  right->addWidget(lblView);
  right->addWidget(txtView_);

  grid->addLayout(left, 0, 0);
  grid->addLayout(right, 0, 1);
  grid->setColumnStretch(1, 1);
}

QWidget* frmWyrel::buildControlPanel(QWidget* parent) {
  auto* panel = new QGroupBox(QStringLiteral("Control Panel"), parent);
  panel->setObjectName(QStringLiteral("fmeControls"));
  auto* column = new QVBoxLayout(panel);
  tsControls_ = new QTabBar(panel);
  tsControls_->setObjectName(QStringLiteral("tsControls"));
  tsControls_->setExpanding(true);
  // Named for what their buttons do (the pages were once lettered A to E).
  const char* const tabs[][2] = {
      {"&Moves", "Stand, sit, lie down, turn, step, get and use"},
      {"&Travel", "Smileys for the line, and the main maps"},
      {"T&ools", "The game's player editor and configuration, and the bot's configuration"},
      {"&Actions", "Wings, dragon, breath, phoenix, flame and portrait"},
      {"&Flight", "Gryffe and eagle"},
  };
  for (const auto& [caption, words] : tabs) {
    const int at = tsControls_->addTab(QString::fromLatin1(caption));
    tsControls_->setTabToolTip(at, QString::fromLatin1(words));
  }
  column->addWidget(tsControls_);
  auto* pages = new QGridLayout;
  column->addLayout(pages);
  for (int i = 0; i < 5; ++i) {
    fmeTab_[i] = new QFrame(panel);
    fmeTab_[i]->setObjectName(QStringLiteral("fmeTab_%1").arg(i));
    fmeTab_[i]->setFrameShape(QFrame::StyledPanel);
    fmeTab_[i]->setMinimumHeight(150);
    // Hidden pages keep their room, so that the panel does not change size with the tab.
    QSizePolicy policy = fmeTab_[i]->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    fmeTab_[i]->setSizePolicy(policy);
    pages->addWidget(fmeTab_[i], 0, 0);
  }

  auto sender = [this](QPushButton* b, const char* tag) {
    b->setProperty("tag", QString::fromLatin1(tag));
    connect(b, &QPushButton::clicked, this, [this, tag] { SendRaw(bot_, tag); });
  };
  auto makeButton = [&](QWidget* page, const char* array, int index, const QuickButton& row,
                        const QColor& tile) {
    auto* b = new QPushButton(page);
    b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(array)).arg(index));
    if (row.caption) {
      b->setText(QString::fromLatin1(row.caption));
    } else {
      b->setIcon(GlyphIcon(QString::fromUtf8(row.glyph), tile));
      b->setIconSize(QSize(24, 24));
      b->setFixedSize(32, 32);
    }
    // In words, for a picture and a caption alike; the tag is what the game is sent.
    b->setToolTip(QString::fromLatin1(row.words));
    b->setAccessibleName(QString::fromLatin1(row.caption ? row.caption : row.words));
    b->setAccessibleDescription(QString::fromLatin1(row.words));
    sender(b, row.tag);
    return b;
  };

  {  // Page A: postures, turns and steps.
    auto* g = new QGridLayout(fmeTab_[0]);
    const QColor tile(60, 110, 170);
    const int pictureCells[][2] = {{0, 1}, {}, {1, 2}, {1, 0}, {}, {0, 0}, {0, 2}, {2, 0}, {2, 2}};
    int captionRow = 0;
    for (int i = 0; i < 11; ++i) {
      QPushButton* b = makeButton(fmeTab_[0], "cmdA", i, kPageA[i], tile);
      if (!kPageA[i].caption) {
        g->addWidget(b, pictureCells[i][0], pictureCells[i][1]);
      } else {
        g->addWidget(b, captionRow++, 4);
      }
    }
    g->setColumnMinimumWidth(3, 12);
    g->setRowStretch(4, 1);
  }
  {  // Page B: smileys in two rows of eight above the travel buttons.
    auto* g = new QGridLayout(fmeTab_[1]);
    g->setSpacing(2);
    for (int i = 0; i < 16; ++i) {
      auto* b = new QPushButton(fmeTab_[1]);
      b->setObjectName(QStringLiteral("cmdEmoticon_%1").arg(i));
      b->setIcon(SmileyIcon(i));
      b->setIconSize(QSize(20, 20));
      b->setFixedSize(26, 26);
      b->setProperty("tag", QString::fromLatin1(kSmileys[i]));
      b->setToolTip(
          QStringLiteral("Add the smiley %1 to the line").arg(QString::fromLatin1(kSmileys[i])));
      b->setAccessibleName(QStringLiteral("Smiley %1").arg(QString::fromLatin1(kSmileys[i])));
      connect(b, &QPushButton::clicked, this, [this, i] { cmdEmoticon_Click(i); });
      g->addWidget(b, i / 8, i % 8);
    }
    const QColor tile(120, 80, 160);
    for (int i = 0; i < 9; ++i) {
      g->addWidget(makeButton(fmeTab_[1], "cmdB", i, kPageB[i], tile), 2 + i / 5, i % 5);
    }
    g->setRowStretch(4, 1);
  }
  {  // Page C: the game's tools and the configuration.
    auto* v = new QVBoxLayout(fmeTab_[2]);
    for (int i = 0; i < 3; ++i) {
      auto* b = new QPushButton(QString::fromLatin1(kPageC[i]), fmeTab_[2]);
      b->setObjectName(QStringLiteral("cmdC_%1").arg(i));
      b->setToolTip(QString::fromLatin1(kPageCWords[i]));
      connect(b, &QPushButton::clicked, this, [this, i] { cmdC_Click(i); });
      v->addWidget(b);
    }
    v->addStretch(1);
  }
  {  // Page D: special actions.
    auto* g = new QGridLayout(fmeTab_[3]);
    const QColor tile(170, 70, 50);
    for (int i = 0; i < 6; ++i) {
      QPushButton* b = makeButton(fmeTab_[3], "cmdD", i, kPageD[i], tile);
      if (kPageD[i].caption) {
        g->addWidget(b, 1 + (i - 4), 4, 1, 2);
      } else {
        g->addWidget(b, 0, i);
      }
    }
    g->setRowStretch(3, 1);
  }
  {  // Page E: flight forms.
    auto* v = new QVBoxLayout(fmeTab_[4]);
    for (int i = 0; i < 2; ++i) v->addWidget(makeButton(fmeTab_[4], "cmdE", i, kPageE[i], {}));
    v->addStretch(1);
  }

  connect(tsControls_, &QTabBar::currentChanged, this, [this] { tsControls_Click(); });
  tsControls_Click();

  auto* cmdExit = new QPushButton(QStringLiteral("E&xit"), panel);
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
  column->addWidget(cmdExit);
  return panel;
}

double frmWyrel::twipsPerPixelX() const {
  const QScreen* s = screen();
  const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
  return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

double frmWyrel::twipsPerPixelY() const {
  const QScreen* s = screen();
  const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
  return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

void frmWyrel::Form_Load() {
  // 1. The notification-area icon.
  trayMenu_ = CreateTrayMenu(this, this);
  if (options_.trayAvailable) {
    trayIcon_ = new QSystemTrayIcon(windowIcon(), this);
    trayIcon_->setObjectName(QStringLiteral("trayIcon"));
    trayIcon_->setToolTip(trayToolTip(panels_[1]->text()));
    trayIcon_->setContextMenu(trayMenu_);
    connect(trayIcon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              if (reason == QSystemTrayIcon::DoubleClick) RestoreWindow(this);
            });
    trayIcon_->show();
  }
  const std::string programFolder = files::Narrow(bot_.programFolder);
  // 2. The profile file dialog.
  profileFileDialog.setParentWidget(this);
  profileFileDialog.filter = kProfileFilter;
  profileFileDialog.filterIndex = 1;
  profileFileDialog.initialFolder = programFolder;
  // 3. The script editor, hidden, and its file dialog.
  ws_ = std::make_unique<frmWS>(bot_, prompter_);
  QtFileDialog& scripts = ws_->scriptFileDialog();
  scripts.setParentWidget(ws_.get());
  scripts.filter = kScriptFilter;
  scripts.filterIndex = 1;
  scripts.initialFolder = programFolder;
  profileFiles_ = std::make_unique<ProfileFiles>(profileFileDialog, ws_->editor());
  // No script's data file may stand for the open profile, script or the desktop choices.
  bot_.ownFiles = {[this] { return profileFileDialog.fileName; },
                   [this] { return ws_ ? ws_->scriptFileDialog().fileName : std::string(); },
                   [this] {
                     return options_.userFolder.isEmpty()
                                ? std::string()
                                : QDir(options_.userFolder)
                                      .filePath(QStringLiteral("tWyrel-user.ini"))
                                      .toLocal8Bit()
                                      .toStdString();
                   }};
  // The caption holds the profile's path, which is in the file system's 8-bit form.
  profileFiles_->captionChanged = [this] {
    const std::string& caption = profileFiles_->caption;
    setWindowTitle(QString::fromLocal8Bit(caption.data(), static_cast<qsizetype>(caption.size())));
    // The caption follows the current profile's file: a new file is the moment to look whether
    // another copy of the program runs it.
    QTimer::singleShot(0, this, [this] { watchProfile(); });
  };
  // 4. The caption.
  profileFiles_->setCaption(ProductCaption());
  // 5. The settings file, which loads the last profile.
  readSettingsFile();
  // The size, the maximized state, the monitor and the editor's place, beside the settings
  // file, which keeps its four lines.
  restoreWindowState();
  // 6. The configuration dialog, hidden.
  configuration();
  // The desktop choices: the console's options and the stand-alone server last chosen.
  readUserSettings();
  // 7.
  ws_->mainWindowRunning = true;
  // 8. The update check, in the background: the window never waits for the maker's server,
  // which is asked at most once a day and not at all when the user turned it off.
  if (options_.checkForUpdate && updateCheckDue()) {
    CheckForUpdateLater(this, bot_.settings.updateVersionUrl, options_.updateTimeoutMs,
                        [this](bool newer) {
                          if (newer && !shutDown_) askForUpdate();
                        });
  }
}

bool frmWyrel::updateCheckDue() {
  const auto settings = userSettings();
  if (!settings) return true;
  if (!settings->value(QStringLiteral("update/check"), true).toBool()) return false;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QDateTime last = settings->value(QStringLiteral("update/lastCheck")).toDateTime();
  if (last.isValid() && last <= now && last.secsTo(now) < 24 * 60 * 60) return false;
  settings->setValue(QStringLiteral("update/lastCheck"), now);
  return true;
}

void frmWyrel::askForUpdate() {
  const QString question = QStringLiteral("There is an update for ") +
                           QString::fromLatin1(kProductName) +
                           QStringLiteral(".  Do you want to get it now?");
  if (prompter_.messageBox(isVisible() ? this : nullptr, question, BoxButtons::YesNo,
                           BoxIcon::Question, QStringLiteral("Update")) != BoxAnswer::Yes) {
    return;
  }
  // The package goes to the user's browser; the program never runs it. Only a web address is
  // handed on: anything else could make the desktop open a local program.
  const QUrl package(ToQ(bot_.settings.updatePackageUrl));
  if (package.isValid() &&
      (package.scheme() == QStringLiteral("https") || package.scheme() == QStringLiteral("http"))) {
    prompter_.openUrl(package);
  } else {
    bot_.Log("the update package address is not a web address: " + bot_.settings.updatePackageUrl);
  }
}

bool frmWyrel::mainWindowRunning() const {
  return ws_ && ws_->mainWindowRunning;
}

void frmWyrel::mnuRecord_Click() {
  if (recorder_ && recorder_->recording()) {
    recorder_->stop();
    showRecording();
    return;
  }
  showRecording();
  // A replay starts with a fresh bot: a recording begun in the middle of a session would miss
  // the login and what the game said before.
  if (bot_.sckServer->state() != SocketState::Closed ||
      bot_.sckClient->state() != SocketState::Closed) {
    prompter_.messageBox(this,
                         QStringLiteral("Disconnect first: a recording begins before the "
                                        "session it records, so that a replay starts where "
                                        "the bot started."),
                         BoxButtons::Ok, BoxIcon::Information, QStringLiteral("Record Session"));
    return;
  }
  FileRequest request;
  request.save = true;
  request.title = QStringLiteral("Record Session");
  request.filter = QStringLiteral("Transcript (*.txt)");
  request.initDir = options_.userFolder;
  request.parent = this;
  const auto chosen = prompter_.chooseFile(request);
  if (!chosen) return;
  QString path = *chosen;
  if (!path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) path += QStringLiteral(".txt");
  recorder_ = std::make_unique<record::SessionRecorder>(bot_, "tesrin-wyrel");
  recorder_->stoppedByItself = [this](const std::string& why) {
    // Told from inside a handler of the bot: the window changes once it is done.
    QTimer::singleShot(0, this, [this, why] {
      showRecording();
      prompter_.messageBox(this, ToQ(why), BoxButtons::Ok, BoxIcon::Exclamation,
                           QStringLiteral("Record Session"));
    });
  };
  std::string error;
  if (!recorder_->begin(QFile::encodeName(path).toStdString(), error)) {
    recorder_.reset();
    prompter_.messageBox(this, ToQ(error), BoxButtons::Ok, BoxIcon::Critical,
                         QStringLiteral("Record Session"));
    return;
  }
  recorder_->writeHeader();
  // The script starts again as when it is loaded, so that the recording begins where its
  // replay begins.
  RunScript(bot_, 1);
  showRecording();
}

void frmWyrel::showRecording() {
  const bool on = recorder_ && recorder_->recording();
  mnuRecord_->setText(on ? QStringLiteral("Stop &Recording")
                         : QStringLiteral("&Record Session..."));
  sbRecording_->setVisible(on);
  sbRecording_->setToolTip(on ? QStringLiteral("Recording the session to ") +
                                    QFile::decodeName(files::Narrow(recorder_->file()).c_str())
                              : QString());
}

void frmWyrel::openStartFile(const std::string& path) {
  const std::string lower = text::ToLower(path);
  if (lower.size() > 3 && lower.compare(lower.size() - 3, 3, ".ws") == 0) {
    if (!ws_) return;
    ws_->LoadScriptFile(path);
    mnuScript_Click();
    return;
  }
  if (profileFiles_) LoadProfile(bot_, *profileFiles_, path);
}

void frmWyrel::profileFlow(void (*flow)(Bot&, ProfileFiles&)) {
  if (profileFiles_) flow(bot_, *profileFiles_);
}

void frmWyrel::readSettingsFile() {
  ReadWindowSettings(
      bot_, *profileFiles_,
      [this](std::int32_t top) {
        move(x(), static_cast<int>(std::lround(top / twipsPerPixelY())));
      },
      [this](std::int32_t left) {
        move(static_cast<int>(std::lround(left / twipsPerPixelX())), y());
      });
}

WindowPosition frmWyrel::windowPosition() const {
  WindowPosition position;
  position.minimized = isMinimized();
  position.top = static_cast<std::int32_t>(std::lround(y() * twipsPerPixelY()));
  position.left = static_cast<std::int32_t>(std::lround(x() * twipsPerPixelX()));
  return position;
}

bool frmWyrel::confirmQuit() {
  const bool live = bot_.sckServer->state() != SocketState::Closed || bot_.sckClient->connected();
  if (!live) return true;
  const auto settings = userSettings();
  if (settings && !settings->value(QStringLiteral("ask/quitWhileConnected"), true).toBool()) {
    return true;
  }
  bool dontAskAgain = false;
  const BoxAnswer answer = prompter_.askOnce(
      isVisible() ? this : nullptr,
      QStringLiteral("The bot is connected. Quit Tesrin Wyrel and end its session?"),
      QStringLiteral("Quit"), dontAskAgain);
  if (answer != BoxAnswer::Yes) return false;
  if (dontAskAgain && settings) {
    settings->setValue(QStringLiteral("ask/quitWhileConnected"), false);
  }
  return true;
}

void frmWyrel::watchProfile() {
  const std::string& file = profileFileDialog.fileName;
  const QString path = QString::fromLocal8Bit(file.data(), static_cast<qsizetype>(file.size()));
  if (path == lockedProfile_ || shutDown_) return;
  lockedProfile_ = path;
  profileLock_.reset();
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  const QString canonical = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
  const QByteArray key =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  auto lock = std::make_unique<QLockFile>(
      QDir(QDir::tempPath()).filePath(QStringLiteral("tesrin-wyrel-%1.lock").arg(key)));
  // Held for as long as the profile is open; only a copy that has ended leaves it behind.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) {
    profileLock_ = std::move(lock);
    return;
  }
  if (lock->error() != QLockFile::LockFailedError) return;
  qint64 pid = 0;
  QString host, program;
  lock->getLockInfo(&pid, &host, &program);
  prompter_.messageBox(
      isVisible() ? this : nullptr,
      QStringLiteral("Another copy of Tesrin Wyrel (process %1) is running the profile %2. Two "
                     "bots on one profile log in as the same character and answer everything "
                     "twice.")
          .arg(pid)
          .arg(QDir::toNativeSeparators(path)),
      BoxButtons::Ok, BoxIcon::Exclamation, QStringLiteral("Tesrin Wyrel"));
}

void frmWyrel::closeEvent(QCloseEvent* event) {
  if (shutDown_) {
    event->accept();
    return;
  }
  // A live bot ends only when the user says so.
  if (!confirmQuit()) {
    event->ignore();
    return;
  }
  shutDown_ = true;
  profileLock_.reset();
  if (profileFiles_) {
    saveWindowState();
    SaveAtShutdown(bot_, *profileFiles_, windowPosition());
  } else {
    WriteWindowSettings(bot_, profileFileDialog.fileName, windowPosition());
  }
  if (ws_) {
    ws_->mainWindowRunning = false;
    ws_->close();
  }
  if (cfg_) cfg_->close();
  if (trayIcon_) trayIcon_->hide();
  event->accept();
  emit shutdownFinished();
}

void frmWyrel::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // The settings file holds the outer frame's place. Where the native window was made before
  // the frame was known, the window system put the inner area there, a title bar higher each
  // run. The place is asked for again as the window system reports where the window went,
  // for a short while after it first appears (not when the window is first mapped: until then
  // the reported place is only the one asked for).
  wantedPlace_ = pos();
  placing_ = true;
  placeCorrections_ = 0;
  placeClock_.start();
  if (QWindow* native = windowHandle()) native->installEventFilter(this);
  // The last look, also for a desktop that never reports a frame.
  QTimer::singleShot(kPlacingMs, this, [this] {
    placeOnScreen();
    placing_ = false;
    FitOnScreen(this);
  });
}

QString frmWyrel::windowStatePath() const {
  return QDir(QString::fromLocal8Bit(files::Narrow(bot_.programFolder).c_str()))
      .filePath(QStringLiteral("tWyrel-window.ini"));
}

void frmWyrel::restoreWindowState() {
  // The place is the settings file's (Top=, Left=); this file adds what that one cannot hold.
  QSettings file(windowStatePath(), QSettings::IniFormat);
  const QSize size = file.value(QStringLiteral("main/size")).toSize();
  const QByteArray docks = file.value(QStringLiteral("main/docks")).toByteArray();
  const QByteArray editor = file.value(QStringLiteral("editor/geometry")).toByteArray();
  if (size.isValid()) resize(size.expandedTo(minimumSizeHint()));
  if (!docks.isEmpty()) restoreState(docks);
  if (ws_ && !editor.isEmpty()) ws_->restoreGeometry(editor);
  FitOnScreen(this);
  if (ws_) FitOnScreen(ws_.get());
  if (file.value(QStringLiteral("main/maximized"), false).toBool()) {
    setWindowState(windowState() | Qt::WindowMaximized);
  }
}

void frmWyrel::saveWindowState() {
  QSettings file(windowStatePath(), QSettings::IniFormat);
  const bool maximized = isMaximized();
  file.setValue(QStringLiteral("main/size"), maximized ? normalGeometry().size() : size());
  file.setValue(QStringLiteral("main/maximized"), maximized);
  file.setValue(QStringLiteral("main/docks"), saveState());
  if (ws_) file.setValue(QStringLiteral("editor/geometry"), ws_->saveGeometry());
}

void frmWyrel::placeOnScreen() {
  // A maximized window is where the system puts it.
  if (isMaximized()) return;
  QList<QRect> screens;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    screens << primary->availableGeometry();
  }
  for (const QScreen* s : QGuiApplication::screens()) {
    if (s != QGuiApplication::primaryScreen()) screens << s->availableGeometry();
  }
  const QPoint target = OntoNearestScreen(QRect(wantedPlace_, frameGeometry().size()), screens);
  // Bounded, so that a window manager with places of its own is not fought for ever.
  if (pos() != target && placeCorrections_ < 4) {
    ++placeCorrections_;
    move(target);
  }
}

void frmWyrel::applyConsoleColours() {
  // The style's own frame lines fall between device pixels at fractional scaling and are cut
  // off at the right and bottom edges; a plain one-pixel border lands on whole pixels. The
  // colours are the palette's, taken again whenever the desktop changes it.
  lstView_->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); }"));
  txtView_->setStyleSheet(
      QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); background: palette(button);"
                     " color: palette(button-text); }"));
}

void frmWyrel::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && lstView_ && txtView_) applyConsoleColours();
  if (event->type() == QEvent::WindowStateChange && isMinimized() && options_.trayAvailable &&
      !shutDown_) {
    // After the state change has run its course; the tray icon is the way back.
    QTimer::singleShot(0, this, [this] {
      if (isMinimized()) HideWindow(this);
    });
  }
}

bool frmWyrel::eventFilter(QObject* watched, QEvent* event) {
  if (placing_ && watched == windowHandle() &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
       event->type() == QEvent::Expose) &&
      windowHandle()->isExposed() && !windowHandle()->frameMargins().isNull()) {
    if (placeClock_.elapsed() > kPlacingMs) {
      placing_ = false;
    } else {
      placeOnScreen();
    }
  }
  if (lstView_ && watched == lstView_->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    lstView_Click();
  }
  // Ctrl+C in the send box with nothing selected there copies the console's line: the user
  // mostly types there while reading the console.
  if (watched == txtSend_ && !txtSend_->hasSelectedText() &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    if (event->type() == QEvent::KeyPress) console_->copySelection();
    event->accept();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

frmCfg& frmWyrel::configuration() {
  if (!cfg_) {
    cfg_ = std::make_unique<frmCfg>(bot_, prompter_, this);
    if (mainWindowRunning()) selectRememberedConnection(*cfg_);
  }
  return *cfg_;
}

void frmWyrel::showConfiguration(bool refresh) {
  frmCfg& cfg = configuration();
  if (refresh) cfg.RefreshFromProfile();
  cfg.exec();
  if (cfg_ && !cfg_->cancelled() && cfg_->result() == QDialog::Accepted) rememberConnection();
  // Cancel destroys the dialog; the next use creates it afresh.
  if (cfg_ && cfg_->cancelled()) cfg_.release()->deleteLater();
}

void frmWyrel::mnuCfg_Click() {
  showConfiguration(true);
}

void frmWyrel::mnuScript_Click() {
  if (ws_) RestoreWindow(ws_.get());
}

void frmWyrel::txtSend_Enter() {
  const QString typed = txtSend_->text();
  SendTypedLine(bot_, FromQ(typed), offerLine);
  txtSend_->clear();
  // The senders drop what comes while the server is not connected; the user hears of it.
  if (!bot_.sckServer->connected()) {
    console_->append(
        QStringLiteral("Not connected: \"") + typed + QStringLiteral("\" was not sent."),
        ConsoleKind::Notice);
  }
}

void frmWyrel::cmdEmoticon_Click(int index) {
  if (index < 0 || index >= 16) return;
  txtSend_->setText(txtSend_->text() + QString::fromLatin1(kSmileys[index]));
  txtSend_->setCursorPosition(static_cast<int>(txtSend_->text().size()));
  txtSend_->setFocus();
}

void frmWyrel::cmdC_Click(int index) {
  if (index < 0 || index >= 3) return;
  const std::string caption = kPageC[index];
  if (caption == "Furcadia Configuration") {
    startGameTool("config.exe", false);
  } else if (caption == "Furcadia  Player Editor") {
    startGameTool("FurEd.exe", true);
  } else if (caption == "Wyrel Configuration") {
    showConfiguration(false);
  }
}

void frmWyrel::startGameTool(const char* file, bool withCharacter) {
  const std::filesystem::path path = bot_.currentDirectory / file;
  if (!files::Exists(path)) return;
  std::vector<std::string> arguments;
  // The character path is one argument, whatever blanks it holds.
  if (withCharacter && !bot_.profile.furcadiaCharacter().empty()) {
    arguments.push_back(bot_.profile.furcadiaCharacter());
  }
  bot_.processes->start(files::Narrow(files::ResolveExisting(path)), arguments,
                        files::Narrow(bot_.currentDirectory));
}

void frmWyrel::tsControls_Click() {
  for (QFrame* page : fmeTab_) page->hide();
  const int selected = tsControls_->currentIndex();
  if (selected >= 0 && selected < 5) fmeTab_[selected]->show();
}

void frmWyrel::lstView_Click() {
  const int row = console_->currentRow();
  if (row >= 0) txtView_->setPlainText(console_->rawText(row));
}

void frmWyrel::cmdHelp_Click() {
  const Settings& s = bot_.settings;
  prompter_.messageBox(this,
                       QStringLiteral("For help with ") + QString::fromLatin1(kProductName) +
                           QStringLiteral(", please visit the ") +
                           QString::fromLatin1(kProductName) + QStringLiteral(" section of the ") +
                           ToQ(s.helpForumName) + QStringLiteral(" at ") + ToQ(s.helpForumUrl) +
                           QStringLiteral("."),
                       BoxButtons::Ok, BoxIcon::Information, QStringLiteral("Help"));
}

void frmWyrel::mnuAbout_Click() {
  prompter_.messageBox(
      this,
      QStringLiteral("%1 %2\n\nA bot-making client for Furcadia: a console, a script editor "
                     "for WyrelSpeak and a monitor that shows the bot think.\n\nBuilt with Qt %3.")
          .arg(QString::fromLatin1(kProductName), QString::fromLatin1(kVersionText),
               QString::fromLatin1(qVersion())),
      BoxButtons::Ok, BoxIcon::Information, QStringLiteral("About Tesrin Wyrel"));
}

void frmWyrel::consoleAppend(const std::string& line) {
  console_->setScrollback(bot_.settings.consoleScrollback);
  console_->append(ToQ(line));
  if (echoExpected_ && line == echoOfLine_) {
    echoExpected_ = false;
    console_->releaseHeld();
  }
}

void frmWyrel::serverLineBegins(const std::string& line) {
  console_->releaseHeld();
  // A text line is echoed after whatever it made the bot do.
  echoExpected_ = !line.empty() && line[0] == '(';
  if (echoExpected_) echoOfLine_ = text::ReplaceAll(line.substr(1), "|", " ");
}

void frmWyrel::otherInput() {
  echoExpected_ = false;
  console_->releaseHeld();
}

void frmWyrel::consoleClear() {
  // A new connection keeps what the last one showed; tellConnection() marks where it begins.
}

QString frmWyrel::serverText() const {
  if (bot_.profile.connectClient == 1) return QStringLiteral("the game server through the client");
  return ToQ(StandAloneAddress(bot_)) + QStringLiteral(" port ") + ToQ(StandAlonePort(bot_));
}

void frmWyrel::tellConnection(const std::string& status) {
  const std::string before = connectionStatus_;
  connectionStatus_ = status;
  if (status == before) return;
  if (status == kStatusConnecting) {
    echo_->closedByServer = false;
    if (console_->count() > 0) {
      console_->append(
          QStringLiteral("\u2500\u2500\u2500\u2500\u2500\u2500 ") +
              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
              QStringLiteral(" \u2500\u2500\u2500\u2500\u2500\u2500"),
          ConsoleKind::Notice);
    }
    console_->append(QStringLiteral("Connecting to ") + serverText() + QStringLiteral("…"),
                     ConsoleKind::Notice);
  } else if (status == kStatusConnected) {
    echo_->closedByServer = false;
    console_->append(QStringLiteral("Connected to ") + serverText() + QStringLiteral("."),
                     ConsoleKind::Notice);
  } else if (status == kStatusDisconnected &&
             (before == kStatusConnected || before == kStatusConnecting)) {
    console_->append(echo_->closedByServer ? QStringLiteral("The server closed the connection.")
                                           : QStringLiteral("Disconnected."),
                     ConsoleKind::Notice);
  }
}

void frmWyrel::setStatusPanel(int panel, const std::string& text) {
  if (panel < 1 || panel > 2) return;
  QString shown = ToQ(text);
  if (panel == 2) {
    tellConnection(text);
    // The engine's texts are 8-bit; the window writes the ellipsis as one character.
    if (shown.endsWith(QStringLiteral("..."))) shown = shown.chopped(3) + QChar(0x2026);
    if (trayIcon_) trayIcon_->setToolTip(trayToolTip(shown));
  }
  panels_[panel - 1]->setText(shown);
}

QString frmWyrel::trayToolTip(const QString& connection) const {
  return TrayTip() + QStringLiteral(" - ") + connection;
}

void frmWyrel::setMenuEnabled(MenuItem item, bool enabled) {
  switch (item) {
    case MenuItem::Connect:
      mnuConnect_->setEnabled(enabled);
      break;
    case MenuItem::Disconnect:
      mnuDisconnect_->setEnabled(enabled);
      break;
    case MenuItem::StandAloneMode:
      mnuSAM_->setEnabled(enabled);
      break;
  }
}

BoxAnswer frmWyrel::messageBox(const std::string& text, BoxButtons buttons, BoxIcon icon,
                               const std::string& title) {
  // A question belongs to the window it is about, else to the one the user works in: the script
  // editor's save question must not lift the main window above the editor.
  QWidget* parent = QApplication::activeWindow();
  if (ws_ && ws_->closing()) parent = ws_.get();
  if (parent == nullptr || !parent->isVisible()) parent = this;
  return prompter_.messageBox(parent, ToQ(text), buttons, icon, ToQ(title));
}

std::optional<std::string> frmWyrel::inputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) {
  const auto answer = prompter_.inputBox(this, ToQ(prompt), ToQ(title), ToQ(defaultText));
  if (!answer) return std::nullopt;
  return FromQ(*answer);
}

}  // namespace wyrel::app
