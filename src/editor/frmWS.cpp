/*
 * The script editor window: a text box for the script above a tree of command lines to insert.
 * Opening or saving passes the text to the bot's script and then calls RunScript, so the engine
 * works with what the editor holds. The box uses "\n" between lines while the engine and files use
 * "\r\n", and the text is converted at each crossing. scriptChanged records unsaved work: edits
 * and key presses set it, and code that loads a file must clear it after filling the box. A timer
 * here also drives the engine's script timer.
 */
#include "editor/frmWS.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "app/prompter.h"
#include "app/qt_text.h"
#include "bot/bot.h"
#include "platform/files.h"
#include "script/modScript.h"
#include "text/text.h"

namespace wyrel::app {

namespace {

// The category of a command list line ('0', '1' or '5'), or 0 when the line is not a usable
// trigger head: "(" first, ":" at 3 or 4, ") " at 5 to 8.
char CommandCategory(const std::string& line) {
  if (text::Left(line, 1) != "(") return 0;
  // Positions count from 1: in "(5:21) " the colon is at 3 and the ")" at 6, so the line is taken
  // and its category is '5'.
  const long long colon = text::InStr(3, line, ":");
  if (colon != 3 && colon != 4) return 0;
  const long long close = text::InStr(5, line, ") ");
  if (close < 5 || close > 8) return 0;
  const char c = line[1];
  return (c == '0' || c == '1' || c == '5') ? c : 0;
}

bool FileExistsAsNamed(const std::string& path) {
  if (path.empty()) return false;
  // The second test is needed because two empty names would compare as equal.
  return text::EqualsIgnoreCase(files::LookupFileName(path), files::FileNamePart(path)) &&
         !files::LookupFileName(path).empty();
}

// Gives the text with "\r\n" between lines, whatever SplitFileLines accepted as a line end.
// nullopt means the read failed, which keeps an unreadable file apart from an empty one.
std::optional<std::string> ReadScriptFile(const std::string& path) {
  std::string bytes;
  if (!files::ReadBytes(path, bytes)) return std::nullopt;
  return text::JoinCrLf(text::SplitFileLines(bytes));
}

// An inch has 1440 twips, so 96 dots per inch give 15 twips per pixel. A missing screen or a
// resolution that is not positive counts as 96, which also rules out a division by zero.
double TwipsPerPixel(const QWidget* w) {
  const QScreen* screen = w->screen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

// This is also the height that layoutControls keeps back from the script box: 120 above it, 120
// below it and 3100 for the tree, which leaves 485 for the menu bar and the lower edge.
constexpr int kMinHeightTwips = 3825;
constexpr int kMinWidthTwips = 360;
constexpr int kGapTwips = 120;
constexpr int kTreeHeightTwips = 3100;

}  // namespace

// The bot's tmrScript has to exist before the window is built, as it is read here and at each
// tick. Child widgets, timers and actions get a Qt parent, which deletes them along with the
// window.
frmWS::frmWS(Bot& bot, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), scriptFileDialog(prompter), bot_(bot), prompter_(prompter) {
  setObjectName(QStringLiteral("frmWS"));
  setWindowTitle(QString::fromLatin1(kEditorCaption));

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  auto add = [&](const char* name, const char* caption, QKeySequence key, void (frmWS::*slot)()) {
    QAction* a = file->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add("mnuNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), &frmWS::mnuNew_Click);
  add("mnuOpen", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), &frmWS::mnuOpen_Click);
  add("mnuSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), &frmWS::mnuSave_Click);
  add("mnuSaveAs", "Save &As", QKeySequence(Qt::Key_F12), &frmWS::mnuSaveAs_Click);
  file->addSeparator()->setObjectName(QStringLiteral("mnuSep0"));
  QAction* exit = file->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("mnuExit"));
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Exit goes through close and so through closeEvent, which decides whether the window really
  // closes or only hides.
  connect(exit, &QAction::triggered, this, &QWidget::close);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("wsClient"));
  setCentralWidget(central);

  txtScript_ = new QPlainTextEdit(central);
  txtScript_->setObjectName(QStringLiteral("txtScript"));
  QFont fixed(QStringLiteral("Fixedsys"));
  fixed.setStyleHint(QFont::TypeWriter);
  // Qt substitutes another font when the named one is not installed. QFontInfo describes the font
  // really in use, so a proportional substitute is noticed and replaced by the system's fixed one.
  if (!QFontInfo(fixed).fixedPitch()) fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  txtScript_->setFont(fixed);
  txtScript_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtScript_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The starting text goes in before textChanged is connected, so it does not count as an edit.
  txtScript_->setPlainText(ToQ(text::ReplaceAll(kNewScriptText, "\r\n", "\n")));
  connect(txtScript_, &QPlainTextEdit::textChanged, this, [this] { scriptChanged = true; });
  txtScript_->installEventFilter(this);

  tvwCmds_ = new QTreeWidget(central);
  tvwCmds_->setObjectName(QStringLiteral("tvwCmds"));
  tvwCmds_->setHeaderHidden(true);
  connect(tvwCmds_, &QTreeWidget::itemDoubleClicked, this, [this] { tvwCmds_DblClick(); });

  tmrScript_ = new QTimer(this);
  tmrScript_->setObjectName(QStringLiteral("tmrScript"));
  tmrMove_ = new QTimer(this);
  tmrMove_->setObjectName(QStringLiteral("tmrMove"));
  // The engine switches its timers on and off; the window's timer follows their settings.
  connect(tmrScript_, &QTimer::timeout, this, [this] {
    // This timer keeps running even while the engine's is off, and only the call below is left
    // out. A new interval is picked up at the next tick, so a change from 5000 to 100 ms first
    // waits out the current 5000.
    if (bot_.tmrScript->interval() > 0) tmrScript_->setInterval(bot_.tmrScript->interval());
    if (bot_.tmrScript->enabled()) TmrScriptTick(bot_);
  });
  // An engine interval of 0 would make a Qt timer fire without pause, so 1000 ms stands in until a
  // positive one is set.
  tmrScript_->start(bot_.tmrScript->interval() > 0 ? bot_.tmrScript->interval() : 1000);

  buildCommandTree();
  scriptChanged = false;

  const double tpp = TwipsPerPixel(this);
  setMinimumSize(static_cast<int>(kMinWidthTwips / tpp), static_cast<int>(kMinHeightTwips / tpp));
  resize(640, 560);
  // Qt delivers no resize event before the window is shown, so the first layout is done by hand.
  layoutControls();
}

// The three headings are made before the file is looked for, so the tree has them even without a
// command list.
void frmWS::buildCommandTree() {
  QTreeWidgetItem* roots[3];
  const char* names[3] = {"Causes", "Additional Conditions", "Effects"};
  for (int i = 0; i < 3; ++i) {
    roots[i] = new QTreeWidgetItem(tvwCmds_, QStringList(QString::fromLatin1(names[i])));
    roots[i]->setData(0, Qt::UserRole, QString::fromLatin1(names[i]));  // the node's key
  }
  const std::filesystem::path list = bot_.programFolder / "wslist.ws";
  if (!files::Exists(list)) return;
  std::string bytes;
  if (!files::ReadBytes(files::ResolveExisting(list), bytes)) return;
  for (const std::string& line : text::SplitFileLines(bytes)) {
    const char category = CommandCategory(line);
    QTreeWidgetItem* root = category == '0'   ? roots[0]
                            : category == '1' ? roots[1]
                            : category == '5' ? roots[2]
                                              : nullptr;
    if (root) new QTreeWidgetItem(root, QStringList(ToQ(line)));
  }
}

// The counterpart of setScriptBoxText: "a\nb" in the box becomes "a\r\nb" for the engine and the
// file.
std::string frmWS::scriptBoxText() const {
  return text::ReplaceAll(FromQ(txtScript_->toPlainText()), "\n", "\r\n");
}

void frmWS::setScriptBoxText(const std::string& value) {
  txtScript_->setPlainText(ToQ(text::ReplaceAll(value, "\r\n", "\n")));
  scriptChanged = true;
}

void frmWS::setFileCaption(const std::string& path) {
  QString caption = QString::fromLatin1(kEditorCaption);
  if (!path.empty()) caption += QStringLiteral(" - [") + ToQ(path) + QStringLiteral("]");
  setWindowTitle(caption);
}

void frmWS::tvwCmds_DblClick() {
  const QTreeWidgetItem* node = tvwCmds_->currentItem();
  if (!node || node->childCount() > 0) return;
  const std::string line = FromQ(node->text(0));
  // A heading without children gets past the test above and is stopped here, since its text does
  // not begin with "(". The length test protects line[1] below.
  if (text::Left(line, 1) != "(" || line.size() < 2) return;
  // The category digit is itself the indent: causes start at the margin, conditions get one space
  // and effects five.
  const int indent = text::IsDigit(line[1]) ? line[1] - '0' : 0;
  QTextCursor cursor = txtScript_->textCursor();
  const int caret = cursor.position();
  cursor.clearSelection();
  // Insertion through a cursor replaces its selection. Collapsing it to the caret first keeps
  // selected script text from being overwritten.
  cursor.setPosition(caret);
  const QString inserted = QString(indent, QLatin1Char(' ')) + ToQ(line) + QLatin1Char('\n');
  cursor.insertText(inserted);
  // The caret ends up after the inserted line feed, so several double clicks in a row add lines in
  // the order they were made.
  cursor.setPosition(caret + static_cast<int>(inserted.size()));
  txtScript_->setTextCursor(cursor);
}

void frmWS::takeFileIntoEditor(const std::string& path, const std::string& script) {
  bot_.script.setScriptText(script);
  txtScript_->setPlainText(ToQ(text::ReplaceAll(script, "\r\n", "\n")));
  txtScript_->moveCursor(QTextCursor::Start);
  // Filling the box raised textChanged, which set the flag; clearing it any earlier would leave a
  // freshly loaded file marked as changed.
  scriptChanged = false;
  setFileCaption(path);
  RunScript(bot_, 1);
}

void frmWS::LoadScriptFile(const std::string& path) {
  if (!FileExistsAsNamed(path)) return;
  const auto script = ReadScriptFile(path);
  if (!script) {
    bot_.Log("cannot read the script file " + path);
    return;
  }
  // The dialog takes the new name only after a successful read, so a failed load leaves the target
  // of the next Save as it was.
  scriptFileDialog.FileName = path;
  scriptFileDialog.FileTitle = files::FileNamePart(path);
  takeFileIntoEditor(path, *script);
}

void frmWS::mnuNew_Click() {
  // Without a name, the next Save has to ask for one instead of writing over the file opened
  // before.
  scriptFileDialog.FileName.clear();
  scriptFileDialog.FileTitle.clear();
  setFileCaption({});
  setScriptBoxText(kNewScriptText);
}

void frmWS::mnuOpen_Click() {
  scriptFileDialog.DialogTitle = "Select a WyrelSpeak Script to Open";
  scriptFileDialog.ShowOpen();
  const std::string& path = scriptFileDialog.FileName;
  if (path.empty() || scriptFileDialog.OpenErr) return;
  if (!text::EqualsIgnoreCase(files::LookupFileName(path), scriptFileDialog.FileTitle)) return;
  const auto script = ReadScriptFile(path);
  if (!script) {
    bot_.Log("cannot read the script file " + path);
    return;
  }
  takeFileIntoEditor(path, *script);
}

void frmWS::mnuSave_Click() {
  clsCD& cd = scriptFileDialog;
  if (cd.FileName.empty() && !cd.SaveErr) {
    mnuSaveAs_Click();
    return;
  }
  if (cd.FileName.empty() || cd.SaveErr) return;
  // The ending is added, not exchanged: "a.txt" becomes "a.txt.ws", while "A.WS" stays as it is.
  if (text::ToLower(text::Right(cd.FileName, 3)) != ".ws") {
    cd.FileName += ".ws";
    cd.FileTitle += ".ws";
  }
  const std::string script = scriptBoxText();
  bot_.script.setScriptText(script);
  std::string bytes;
  // Every line gets its own ending, so the last line of the file is terminated even when it is not
  // in the box.
  for (const std::string& line : text::SplitCrLf(script)) bytes += line + "\r\n";
  if (files::WriteBytesAtomic(cd.FileName, bytes)) {
    scriptChanged = false;
    setFileCaption(cd.FileName);
  } else {
    // The text stays marked as changed, so nothing is lost by closing the editor.
    bot_.Log("cannot write the script file " + cd.FileName);
    prompter_.messageBox(this,
                         QStringLiteral("The script could not be saved to ") + ToQ(cd.FileName) +
                             QStringLiteral("."),
                         BoxButtons::Ok, BoxIcon::Critical, QStringLiteral("Save Script"));
  }
  // This runs after a failed write too: the engine already has the text from the box, whether or
  // not it reached the disk.
  RunScript(bot_, 1);
}

void frmWS::mnuSaveAs_Click() {
  scriptFileDialog.DialogTitle = "Save WyrelSpeak Script As...";
  scriptFileDialog.ShowSave();
  mnuSave_Click();
}

void frmWS::closeEvent(QCloseEvent* event) {
  // Once the main window is no longer running, the editor closes for real and asks nothing. Until
  // then closing only hides it, so the window and its text are still there when it is shown again.
  if (!mainWindowRunning) {
    event->accept();
    return;
  }
  event->ignore();
  if (scriptChanged &&
      prompter_.messageBox(this, QStringLiteral("Do you want to save any changes to your script?"),
                           BoxButtons::YesNo, BoxIcon::Question,
                           QStringLiteral("Save Script")) == BoxAnswer::Yes) {
    mnuSave_Click();
  }
  hide();
}

bool frmWS::eventFilter(QObject* watched, QEvent* event) {
  // Any key press counts as a change, even one that only moves the caret. The event is then passed
  // on, so the box still handles the key.
  if (watched == txtScript_ && event->type() == QEvent::KeyPress) scriptChanged = true;
  return QMainWindow::eventFilter(watched, event);
}

void frmWS::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!isMinimized()) layoutControls();
}

// The tree keeps a fixed height and the script box takes what is left. For a 640 by 560 window at
// 15 twips per pixel, the box is 616 wide and (8400 - 3825) / 15 = 305 high, placed at 12, 8.
void frmWS::layoutControls() {
  const double tpp = TwipsPerPixel(this);
  // The rules measure the whole window; the controls sit in the area below the menu bar.
  const double w = width() * tpp;
  // The lower bound keeps the box height from going negative in a very low window; the box is then
  // 1 pixel high.
  const double h = std::max<double>(height() * tpp, kMinHeightTwips);
  const auto px = [tpp](double twips) { return static_cast<int>(twips / tpp); };
  const int boxWidth = std::max(px(w - kMinWidthTwips), 1);
  txtScript_->setGeometry(px(kMinWidthTwips / 2.0), px(kGapTwips), boxWidth,
                          std::max(px(h - kMinHeightTwips), 1));
  // QRect's bottom is the last row inside the box, hence the 1: a box at 8 with height 305 ends at
  // row 312, so the tree starts at 313 + 8 = 321.
  tvwCmds_->setGeometry(px(kMinWidthTwips / 2.0),
                        txtScript_->geometry().bottom() + 1 + px(kGapTwips), boxWidth,
                        px(kTreeHeightTwips));
}

}  // namespace wyrel::app
