/*
 * Keeps a text box and a command tree in step with a ScriptEditor, which holds the script, caret
 * and caption. Typing goes from the box through takeUserEdit() to the editor; the editor's own
 * changes come back through its `changed` callback to showEditorState(), with showing_ raised so
 * that the box's signals do not echo them. Box and editor count line ends differently, so text and
 * caret are converted on each crossing. The window also supplies the bot's script and move timers
 * for as long as it lives.
 */
#include "app/frmWS.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>

#include "app/qt_text.h"
#include "bot/bot.h"
#include "effects/modMovement.h"
#include "platform/qt/qt_timer.h"
#include "script/match_cause.h"
#include "text/text.h"

namespace wyrel::app {

namespace {

// The text box holds LF line ends; the editor's text CR LF.
std::string EditorText(const QString& shown) {
  // Expects LF alone, as BoxText() gives it: an existing CR LF would become CR CR LF.
  return text::ReplaceAll(FromQ(shown), "\n", "\r\n");
}

QString ShownText(const std::string& editorText) {
  return ToQ(text::ReplaceAll(editorText, "\r\n", "\n"));
}

// The box's text as typed: toPlainText() would turn no-break spaces into blanks.
QString BoxText(const QPlainTextEdit* box) {
  QString raw = box->document()->toRawText();
  // Raw text parts its blocks with U+2029, which has to become LF before EditorText() can find the
  // line ends.
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw;
}

// Adds one for each line break before the caret, as the editor's text has two characters there. In
// "ab\ncd" position 4, after the c, becomes 5 in "ab\r\ncd". A position outside the text is
// clamped to its ends.
std::size_t EditorCaret(const QString& shown, int position) {
  const int at = std::clamp(position, 0, static_cast<int>(shown.size()));
  return static_cast<std::size_t>(at) + static_cast<std::size_t>(shown.left(at).count('\n'));
}

// The way back from EditorCaret(): 5 in "ab\r\ncd" becomes 4. A caret between CR and LF lands
// before the break, and one past the end is clamped.
int ShownCaret(const std::string& editorText, std::size_t caret) {
  const std::size_t at = std::min(caret, editorText.size());
  int shown = 0;
  for (std::size_t i = 0; i < at; ++i) {
    // A CR LF pair is one line break in the box.
    if (editorText[i] == '\r' && i + 1 < editorText.size() && editorText[i + 1] == '\n') continue;
    ++shown;
  }
  return shown;
}

// A twip is 1/1440 inch, so 96 dpi gives 15 twips per pixel. That density also serves when there
// is no screen or it reports none.
double TwipsPerPixel(const QWidget* w) {
  const QScreen* screen = w->screen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

// At 15 twips per pixel these are 255, 24, 8 and 206 pixels. The first two serve twice: as the
// smallest window size, and in layoutControls() as the height and width the text box leaves free.
constexpr int kMinHeightTwips = 3825;
constexpr int kMinWidthTwips = 360;
constexpr int kGapTwips = 120;
constexpr int kTreeHeightTwips = 3100;

// Marks the editor changed for every key typed into the text box, as the box's own changes do.
class KeyWatcher : public QObject {
 public:
  KeyWatcher(ScriptEditor& editor, QObject* parent) : QObject(parent), editor_(editor) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Keys that produce no text, such as the arrows or Shift alone, do not count as a change.
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
      editor_.scriptChanged = true;
    }
    // The base class returns false, so the key still reaches the box.
    return QObject::eventFilter(watched, event);
  }

 private:
  ScriptEditor& editor_;
};

}  // namespace

frmWS::frmWS(Bot& bot, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), bot_(bot), scriptFileDialog_(prompter), editor_(scriptFileDialog_) {
  setObjectName(QStringLiteral("frmWS"));
  scriptFileDialog_.setParentWidget(this);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  auto add = [&](const char* name, const char* caption, QKeySequence key, void (frmWS::*slot)()) {
    QAction* a = file->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
  };
  add("mnuNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), &frmWS::mnuNew_Click);
  add("mnuOpen", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), &frmWS::mnuOpen_Click);
  add("mnuSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), &frmWS::mnuSave_Click);
  add("mnuSaveAs", "Save &As", QKeySequence(Qt::Key_F12), &frmWS::mnuSaveAs_Click);
  file->addSeparator()->setObjectName(QStringLiteral("mnuSep0"));
  QAction* exit = file->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("mnuExit"));
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Exit takes the same way as the window's close button, through closeEvent().
  connect(exit, &QAction::triggered, this, &QWidget::close);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("wsClient"));
  setCentralWidget(central);

  txtScript_ = new QPlainTextEdit(central);
  txtScript_->setObjectName(QStringLiteral("txtScript"));
  QFont fixed(QStringLiteral("Fixedsys"));
  fixed.setStyleHint(QFont::TypeWriter);
  // QFontInfo describes the font really found, which may be a substitute when the one named is not
  // installed.
  if (!QFontInfo(fixed).fixedPitch()) fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The system's fixed font can still be a "monospace" face with some wide glyphs (fontconfig
  // calls it dual-spaced); take the first family that is fixed pitch throughout.
  if (!QFontInfo(fixed).fixedPitch()) {
    for (const QString& family : QFontDatabase::families()) {
      if (QFontDatabase::isFixedPitch(family)) {
        fixed = QFont(family, fixed.pointSize());
        break;
      }
    }
  }
  txtScript_->setFont(fixed);
  txtScript_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtScript_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtScript_->installEventFilter(new KeyWatcher(editor_, this));
  // showEditorState() also triggers this signal; without the check its own writing would be
  // reported as the user's edit.
  connect(txtScript_, &QPlainTextEdit::textChanged, this, [this] {
    if (!showing_) takeUserEdit();
  });
  connect(txtScript_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!showing_)
      editor_.caret = EditorCaret(txtScript_->toPlainText(), txtScript_->textCursor().position());
  });

  tvwCmds_ = new QTreeWidget(central);
  tvwCmds_->setObjectName(QStringLiteral("tvwCmds"));
  tvwCmds_->setHeaderHidden(true);
  connect(tvwCmds_, &QTreeWidget::itemDoubleClicked, this, [this] { tvwCmds_DblClick(); });

  // The bot's timers live with this window for the whole run.
  previousScriptTimer_ = bot_.tmrScript;
  previousMoveTimer_ = bot_.tmrMove;
  // The new timers take over interval and running state from the old ones, so they must be built
  // before the bot's pointers are switched below.
  tmrScript_ = std::make_unique<qt::QtTimer>(bot_.tmrScript->interval(), bot_.tmrScript->enabled(),
                                             [this] { TmrScriptTick(bot_); });
  tmrMove_ = std::make_unique<qt::QtTimer>(bot_.tmrMove->interval(), bot_.tmrMove->enabled(),
                                           [this] { TmrMoveTick(bot_); });
  bot_.tmrScript = tmrScript_.get();
  bot_.tmrMove = tmrMove_.get();

  // Set after the box is built, because showEditorState() writes into it.
  editor_.changed = [this] { showEditorState(); };
  CreateScriptEditor(bot_, editor_);
  const std::pair<const char*, const std::vector<std::string>*> roots[] = {
      {kCausesNode, &editor_.commands.causes},
      {kConditionsNode, &editor_.commands.conditions},
      {kEffectsNode, &editor_.commands.effects}};
  for (const auto& [name, lines] : roots) {
    auto* root = new QTreeWidgetItem(tvwCmds_, QStringList(QString::fromLatin1(name)));
    root->setData(0, Qt::UserRole, QString::fromLatin1(name));  // the node's key
    // The commands hang one level below their group; tvwCmds_DblClick() tells the two apart by
    // whether a node has children.
    for (const std::string& line : *lines) new QTreeWidgetItem(root, QStringList(ToQ(line)));
  }
  showEditorState();

  const double tpp = TwipsPerPixel(this);
  setMinimumSize(static_cast<int>(kMinWidthTwips / tpp), static_cast<int>(kMinHeightTwips / tpp));
  resize(640, 560);
  // Called directly because a window not yet shown gets its resize event only when it appears.
  layoutControls();
}

// Runs before the timers are destroyed with the members, so the bot is not left pointing at them.
// A timer that someone else has put in place since is left alone.
frmWS::~frmWS() {
  if (bot_.tmrScript == tmrScript_.get()) bot_.tmrScript = previousScriptTimer_;
  if (bot_.tmrMove == tmrMove_.get()) bot_.tmrMove = previousMoveTimer_;
}

// Brings text, caret and title from the editor into the box. showing_ stays raised until the end,
// since setting the cursor also signals and would overwrite editor_.caret.
void frmWS::showEditorState() {
  showing_ = true;
  const QString shown = ShownText(editor_.txtScript);
  const QString old = BoxText(txtScript_);
  if (old != shown) {
    const qsizetype common = std::min(old.size(), shown.size());
    qsizetype prefix = 0;
    while (prefix < common && old[prefix] == shown[prefix]) ++prefix;
    qsizetype suffix = 0;
    // The suffix may not reach into the prefix. For "aa" becoming "aaa" the prefix is 2, which
    // leaves no room for a suffix, and one "a" is inserted at 2.
    while (suffix < common - prefix &&
           old[old.size() - 1 - suffix] == shown[shown.size() - 1 - suffix]) {
      ++suffix;
    }
    // True when all the old text survives around one gap: "ab" to "aXb" has prefix 1 and suffix 1,
    // so "X" goes in at 1. "abc" to "axc" keeps just two of three characters and is replaced
    // whole, which clears the undo history.
    if (prefix + suffix == old.size()) {
      // An insertion (a command from the tree): one step the user can undo.
      QTextCursor at(txtScript_->document());
      at.setPosition(static_cast<int>(prefix));
      at.insertText(shown.mid(prefix, shown.size() - prefix - suffix));
    } else {
      txtScript_->setPlainText(shown);
    }
  }
  QTextCursor cursor = txtScript_->textCursor();
  // Clamped because Qt refuses a position beyond the end of the document.
  cursor.setPosition(
      std::min(ShownCaret(editor_.txtScript, editor_.caret), static_cast<int>(shown.size())));
  txtScript_->setTextCursor(cursor);
  setWindowTitle(ToQ(editor_.caption));
  showing_ = false;
}

void frmWS::takeUserEdit() {
  const QString shown = BoxText(txtScript_);
  // Text and caret are taken from the same string, so the caret fits the text handed over with it.
  editor_.userEdited(EditorText(shown), EditorCaret(shown, txtScript_->textCursor().position()));
}

void frmWS::LoadScriptFile(const std::string& path) {
  // The namespace is needed: the plain name would find this method instead of the free function.
  wyrel::LoadScriptFile(bot_, editor_, path);
}

void frmWS::mnuNew_Click() {
  NewScript(editor_);
}

void frmWS::mnuOpen_Click() {
  OpenScript(bot_, editor_);
}

void frmWS::mnuSave_Click() {
  SaveScript(bot_, editor_);
}

void frmWS::mnuSaveAs_Click() {
  SaveScriptAs(bot_, editor_);
}

void frmWS::tvwCmds_DblClick() {
  const QTreeWidgetItem* node = tvwCmds_->currentItem();
  if (!node) return;
  InsertCommand(editor_, FromQ(node->text(0)), node->childCount() > 0);
}

void frmWS::closeEvent(QCloseEvent* event) {
  // On any other answer the window is hidden rather than closed, so its text and the bot's timers
  // live on.
  if (CloseScriptEditor(bot_, editor_, mainWindowRunning) == EditorClose::Close) {
    event->accept();
    return;
  }
  event->ignore();
  hide();
}

void frmWS::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // A minimized window keeps its last layout.
  if (!isMinimized()) layoutControls();
}

// Places the box on top and the tree below it at a fixed height, so extra window height goes to
// the box. At 15 twips per pixel a 640 by 560 window gives a box 616 wide and 305 high at (12, 8),
// and a tree 206 high starting at 321.
void frmWS::layoutControls() {
  const double tpp = TwipsPerPixel(this);
  // The rules measure the whole window; the controls sit in the area below the menu bar.
  const double w = width() * tpp;
  const double h = std::max<double>(height() * tpp, kMinHeightTwips);
  const auto px = [tpp](double twips) { return static_cast<int>(twips / tpp); };
  const int boxWidth = std::max(px(w - kMinWidthTwips), 1);
  txtScript_->setGeometry(px(kMinWidthTwips / 2.0), px(kGapTwips), boxWidth,
                          std::max(px(h - kMinHeightTwips), 1));
  // bottom() is the last row inside the box, hence the 1 added before the gap.
  tvwCmds_->setGeometry(px(kMinWidthTwips / 2.0),
                        txtScript_->geometry().bottom() + 1 + px(kGapTwips), boxWidth,
                        px(kTreeHeightTwips));
}

}  // namespace wyrel::app
