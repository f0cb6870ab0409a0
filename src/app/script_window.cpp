/*
 * Runs the script editor window: menus, text box, command tree, find dialog and the list of
 * problems. The script itself lives in editor_, with CR LF line ends; the box shows it with LF,
 * and text and caret are converted on each crossing. Typing goes from the box through
 * takeUserEdit() into editor_, while engine calls such as opening a file come back through
 * editor_.changed and showEditorState(). The flag showing_ keeps the second path from being taken
 * for the first. Text changes also restart a timer that leads to a check in a worker thread, whose
 * findings return to the box and the list.
 */
#include "app/script_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <set>

#include "app/icons.h"
#include "app/prompter.h"
#include "app/qt_text.h"
#include "app/script_highlighter.h"
#include "app/script_text_edit.h"
#include "bot/bot.h"
#include "effects/walker.h"
#include "lint/lint.h"
#include "script/match_cause.h"
#include "script/substitute_variables.h"
#include "text/text.h"

namespace wyrel::app {

namespace {

// The text box holds LF line ends; the editor's text CR LF.
std::string EditorText(const QString& shown) {
  // The text gets longer by one character for each line break, which is why caret positions need
  // EditorCaret() and ShownCaret().
  return text::ReplaceAll(FromQ(shown), "\n", "\r\n");
}

QString ShownText(const std::string& editorText) {
  return ToQ(text::ReplaceAll(editorText, "\r\n", "\n"));
}

// The box's text as typed: toPlainText() would turn no-break spaces into blanks.
QString BoxText(const QPlainTextEdit* box) {
  // The raw text separates lines with the paragraph separator character, which is turned into LF
  // so that the result compares with ShownText().
  QString raw = box->document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw;
}

// Adds one for each line break before the caret, as the editor's text has two characters there. In
// "ab\ncd" position 4 becomes 5. A position outside the text is clamped first.
std::size_t EditorCaret(const QString& shown, int position) {
  const int at = std::clamp(position, 0, static_cast<int>(shown.size()));
  return static_cast<std::size_t>(at) + static_cast<std::size_t>(shown.left(at).count('\n'));
}

// The way back from EditorCaret(): in "ab\r\ncd" caret 5 counts a, b, the LF and c, which gives 4.
// A caret between CR and LF lands before the line break.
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

// An inch has 1440 twips, so at 96 dots per inch a pixel is 15 twips. 96 is also used without a
// screen or with a resolution of 0, so callers can divide by the result.
double TwipsPerPixel(const QWidget* w) {
  const QScreen* screen = w->screen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

// What the window's height needs apart from the text box: layoutControls() gives the box the
// height less this. At 96 dpi it is 255 pixels.
constexpr int kMinHeightTwips = 3825;
// Both side margins together; half of it, 12 pixels at 96 dpi, lies left of the controls.
constexpr int kMinWidthTwips = 360;
constexpr int kGapTwips = 120;
constexpr int kTreeHeightTwips = 3100;
// The window never gets so low that the text box disappears: a few lines stay above the tree.
constexpr int kMinTextTwips = 1500;
// The problems list below the tree, while there are findings.
constexpr int kProblemsTwips = 1300;
// How long typing has to pause before the script is checked again.
constexpr int kCheckDelayMs = 400;

// Equal advance widths over characters of every width class: what a fixed-pitch font really
// is, whatever the font database calls it (some monospace faces are reported otherwise).
bool EqualAdvances(const QFont& font) {
  const QFontMetrics m(font);
  const int w = m.horizontalAdvance(QLatin1Char('M'));
  // A font without usable metrics would pass the comparison below with 0 for all characters.
  if (w <= 0) return false;
  for (const QChar c : QStringLiteral("iWl.0 _m|{[")) {
    if (m.horizontalAdvance(c) != w) return false;
  }
  return true;
}

// Tries the named font, then the system's fixed font, then the installed families in turn. The
// result is measured because Qt quietly substitutes a missing family, so the name alone proves
// nothing.
QFont ScriptFont() {
  QFont wanted(QStringLiteral("Fixedsys"));
  wanted.setStyleHint(QFont::TypeWriter);
  if (EqualAdvances(wanted)) return wanted;
  const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (EqualAdvances(system)) return system;
  for (const QString& family : QFontDatabase::families()) {
    QFont candidate(family, system.pointSize());
    if (EqualAdvances(candidate)) return candidate;
  }
  // If no family passes, the system's font is used although its widths differ; the editor still
  // works, just without aligned columns.
  return system;
}

// The command tree with a filter box above its items.
class FilteredTree : public QTreeWidget {
 public:
  // The filter box is a child of the tree itself and sits in a top margin of the viewport, so the
  // two move and resize as one.
  explicit FilteredTree(QWidget* parent) : QTreeWidget(parent), filter_(new QLineEdit(this)) {
    filter_->setObjectName(QStringLiteral("txtCmdFilter"));
    filter_->setPlaceholderText(QStringLiteral("Filter commands"));
    filter_->setClearButtonEnabled(true);
    setViewportMargins(0, filter_->sizeHint().height(), 0, 0);
  }
  QLineEdit* filter() const { return filter_; }

 protected:
  // The tree view sets its margins again for its (hidden) header whenever it lays itself out;
  // the room above the first item stays the filter's.
  void updateGeometries() override {
    QTreeWidget::updateGeometries();
    const int room = filter_->sizeHint().height();
    // Changing the margin resizes the viewport, which leads back into this method. Setting it only
    // when it differs ends that round.
    if (viewportMargins().top() != room) setViewportMargins(0, room, 0, 0);
  }
  void resizeEvent(QResizeEvent* event) override {
    QTreeWidget::resizeEvent(event);
    const QRect r = contentsRect();
    // Kept as wide as the tree, in the strip the margin leaves free above the items.
    filter_->setGeometry(r.left(), r.top(), r.width(), filter_->sizeHint().height());
  }

 private:
  QLineEdit* filter_;
};

// Marks the editor changed for every key typed into the text box, as the box's own changes do.
class KeyWatcher : public QObject {
 public:
  // Holds a reference, so the editor state must live as long as key events can still arrive.
  KeyWatcher(ScriptEditor& editor, QObject* parent) : QObject(parent), editor_(editor) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
      editor_.scriptChanged = true;
    }
    // The key is noted, not consumed: it goes on to the text box as usual.
    return QObject::eventFilter(watched, event);
  }

 private:
  ScriptEditor& editor_;
};

}  // namespace

// The widgets are built first, then the editor state is created and its commands fill the tree.
// The order matters because showEditorState() writes to the text box and the label in the menu
// bar.
frmWS::frmWS(Bot& bot, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent),
      bot_(bot),
      scriptFileDialog_(prompter),
      editor_(scriptFileDialog_),
      prompter_(prompter) {
  setObjectName(QStringLiteral("frmWS"));
  setWindowIcon(WindowIcon());
  // Gives the Open and Save dialogs this window as their owner.
  scriptFileDialog_.setParentWidget(this);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  // One helper for the four file commands. The object names let findChild() reach an item
  // regardless of its caption.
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
  // Exit goes through close() and so through closeEvent(), which makes the same decision as for
  // the window's close button.
  connect(exit, &QAction::triggered, this, &QWidget::close);

  // The Edit menu: what a text editor offers, with the keys a user expects.
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  auto editItem = [&](const char* name, const char* caption, QKeySequence key, auto slot) {
    QAction* a = edit->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  // These handlers use txtScript_, which is created further down. That works because they capture
  // this and read the pointer when the item is chosen.
  editItem("mnuUndo", "&Undo", QKeySequence::Undo, [this] { txtScript_->undo(); });
  editItem("mnuRedo", "&Redo", QKeySequence::Redo, [this] { txtScript_->redo(); });
  edit->addSeparator();
  editItem("mnuCut", "Cu&t", QKeySequence::Cut, [this] { txtScript_->cut(); });
  editItem("mnuCopy", "&Copy", QKeySequence::Copy, [this] { txtScript_->copy(); });
  editItem("mnuPaste", "&Paste", QKeySequence::Paste, [this] { txtScript_->paste(); });
  edit->addSeparator();
  editItem("mnuFind", "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { showFind(false); });
  editItem("mnuFindNext", "Find &Next", QKeySequence(Qt::Key_F3), [this] { findNext(); });
  editItem("mnuReplace", "&Replace...", QKeySequence(Qt::CTRL | Qt::Key_H),
           [this] { showFind(true); });
  edit->addSeparator();
  editItem("mnuQuickFix", "Apply Suggested &Fix", QKeySequence(Qt::CTRL | Qt::Key_Period), [this] {
    if (!applyFix()) {
      statusBar()->showMessage(
          QStringLiteral("No suggested fix here: the finding at the caret has none."), 8000);
    }
  });
  editItem("mnuGoToLine", "&Go to Line...", QKeySequence(Qt::CTRL | Qt::Key_G),
           [this] { goToLine(); });
  // The text box's own keys for these are the menu's: one handler each.
  for (QAction* a : edit->actions()) {
    if (!a->isSeparator()) a->setShortcutContext(Qt::WindowShortcut);
  }

  lblModified_ = new QLabel(this);
  lblModified_->setObjectName(QStringLiteral("lblModified"));
  lblModified_->setContentsMargins(0, 0, 6, 0);
  menuBar()->setCornerWidget(lblModified_);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("wsClient"));
  setCentralWidget(central);

  txtScript_ = new ScriptTextEdit(central);
  txtScript_->setObjectName(QStringLiteral("txtScript"));
  txtScript_->setFont(ScriptFont());
  highlighter_ = new ScriptHighlighter(txtScript_->document(), txtScript_->palette());
  // The highlighter keeps its own copy of the palette, so a theme switch has to be passed on to
  // it.
  txtScript_->paletteChanged = [this] { highlighter_->setPalette(txtScript_->palette()); };
  txtScript_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtScript_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The watcher belongs to the window, and it sees a key before the text box does, so
  // scriptChanged is already set when the text changes.
  txtScript_->installEventFilter(new KeyWatcher(editor_, this));
  connect(txtScript_, &QPlainTextEdit::textChanged, this, [this] {
    // While showEditorState() fills the box, the change comes from editor_ and must not be written
    // back. The check is scheduled in both cases, as a loaded script needs one too.
    if (!showing_) takeUserEdit();
    scheduleCheck();
  });
  // Called by the text box while a [name] is typed, so the list reflects the script of that
  // moment.
  txtScript_->names = [this] {
    // The built-ins and every bracketed name the script itself writes.
    QStringList out;
    for (const auto name : BuiltinVariableNames()) out << ToQ(std::string(name));
    std::set<QString> own;
    const QString all = txtScript_->toPlainText();
    for (qsizetype open = all.indexOf(QLatin1Char('[')); open >= 0;
         open = all.indexOf(QLatin1Char('['), open + 1)) {
      const qsizetype close = all.indexOf(QLatin1Char(']'), open);
      // Without a closing bracket after this one there is none for a later opening bracket either,
      // so the search can stop.
      if (close < 0) break;
      const QString name = all.mid(open, close - open + 1);
      // Blanks and line breaks mark ordinary text in brackets, and a size of 2 is an empty "[]".
      // The set sorts the script's names and drops repeats; built-in ones are already in out.
      if (!name.contains(QLatin1Char(' ')) && !name.contains(QLatin1Char('\n')) &&
          name.size() > 2 && !out.contains(name)) {
        own.insert(name);
      }
    }
    for (const auto& name : own) out << name;
    return out;
  };
  lintTimer_ = new QTimer(this);
  // Single shot: one pause in typing gives one check.
  lintTimer_->setSingleShot(true);
  lintTimer_->setInterval(kCheckDelayMs);
  connect(lintTimer_, &QTimer::timeout, this, &frmWS::startCheck);
  // Keeps the editor's caret in step with the box, since commands from the tree are inserted at
  // editor_.caret. During showEditorState() it stays as the engine set it.
  connect(txtScript_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!showing_)
      editor_.caret = EditorCaret(txtScript_->toPlainText(), txtScript_->textCursor().position());
  });

  auto* tree = new FilteredTree(central);
  tvwCmds_ = tree;
  txtCmdFilter_ = tree->filter();
  tvwCmds_->setObjectName(QStringLiteral("tvwCmds"));
  tvwCmds_->setHeaderHidden(true);
  connect(txtCmdFilter_, &QLineEdit::textChanged, this, &frmWS::filterCommands);

  lstProblems_ = new QListWidget(central);
  lstProblems_->setObjectName(QStringLiteral("lstProblems"));
  // A long message wraps; each row says all of itself as its tooltip too.
  lstProblems_->setWordWrap(true);
  lstProblems_->setTextElideMode(Qt::ElideMiddle);
  lstProblems_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lstProblems_->hide();
  // Line and column were stored with the row by showProblems(), so they need not be read out of
  // its text.
  connect(lstProblems_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    txtScript_->goTo(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
  });
  connect(tvwCmds_, &QTreeWidget::itemDoubleClicked, this, [this] { tvwCmds_DblClick(); });

  // Set before CreateScriptEditor(), so that a change reported during creation already finds its
  // handler.
  editor_.changed = [this] { showEditorState(); };
  CreateScriptEditor(bot_, editor_);
  // The order here is the order of the nodes in the tree. The pointers refer to lists inside
  // editor_, which CreateScriptEditor() has just been given to set up.
  const std::pair<const char*, const std::vector<std::string>*> roots[] = {
      {kCausesNode, &editor_.commands.causes},
      {kConditionsNode, &editor_.commands.conditions},
      {kEffectsNode, &editor_.commands.effects}};
  for (const auto& [name, lines] : roots) {
    auto* root = new QTreeWidgetItem(tvwCmds_, QStringList(QString::fromLatin1(name)));
    root->setData(0, Qt::UserRole, QString::fromLatin1(name));  // the node's key
    for (const std::string& line : *lines) new QTreeWidgetItem(root, QStringList(ToQ(line)));
  }
  auto lines = [](const std::vector<std::string>& v) {
    QStringList out;
    for (const auto& l : v) out << ToQ(l);
    return out;
  };
  // The same lists as in the tree, so the completion popup and the tree offer the same lines.
  txtScript_->setCommands(lines(editor_.commands.causes), lines(editor_.commands.conditions),
                          lines(editor_.commands.effects));
  showEditorState();

  const double tpp = TwipsPerPixel(this);
  // At 96 dpi this is 24 pixels wide and (3825 + 1500) / 15 = 355 pixels high.
  setMinimumSize(static_cast<int>(kMinWidthTwips / tpp),
                 static_cast<int>((kMinHeightTwips + kMinTextTwips) / tpp));
  resize(640, 560);
  layoutControls();
}

frmWS::~frmWS() {
  // A check still running reads only its own copy of the text; wait for it.
  if (worker_ != nullptr) {
    // The thread object must not be destroyed while it runs. The finished handler, which otherwise
    // releases it, is tied to this window and will not run any more, so it is deleted here.
    worker_->wait();
    delete worker_;
  }
}

void frmWS::showEditorState() {
  // Set for the whole method: replacing the text and moving the caret both fire signals whose
  // handlers would otherwise write half-finished state back into editor_.
  showing_ = true;
  const QString shown = ShownText(editor_.scriptText);
  const QString old = BoxText(txtScript_);
  if (old != shown) {
    // Finds what the two texts share at the front and at the back. The suffix stops at common -
    // prefix, so no character is counted twice. From "ab\ncd" to "ab\nX\ncd" the prefix is 3 and
    // the suffix 2.
    const qsizetype common = std::min(old.size(), shown.size());
    qsizetype prefix = 0;
    while (prefix < common && old[prefix] == shown[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < common - prefix &&
           old[old.size() - 1 - suffix] == shown[shown.size() - 1 - suffix]) {
      ++suffix;
    }
    // Nothing of the old text was lost, so the rest of the new one was inserted at prefix; in the
    // example that is "X\n".
    if (prefix + suffix == old.size()) {
      // An insertion (a command from the tree): one step the user can undo.
      QTextCursor at(txtScript_->document());
      at.setPosition(static_cast<int>(prefix));
      at.insertText(shown.mid(prefix, shown.size() - prefix - suffix));
    } else {
      // Any other difference replaces the whole text, which also clears the box's undo history.
      txtScript_->setPlainText(shown);
    }
  }
  QTextCursor cursor = txtScript_->textCursor();
  // The caret is set after the text because it refers to the new one. The std::min keeps it within
  // the document.
  cursor.setPosition(
      std::min(ShownCaret(editor_.scriptText, editor_.caret), static_cast<int>(shown.size())));
  txtScript_->setTextCursor(cursor);
  setWindowTitle(ToQ(editor_.caption));
  showModified();
  showing_ = false;
}

void frmWS::takeUserEdit() {
  const QString shown = BoxText(txtScript_);
  // Text and caret are converted from the same string, so the caret fits the text handed over with
  // it.
  editor_.userEdited(EditorText(shown), EditorCaret(shown, txtScript_->textCursor().position()));
  showModified();
}

// The caption stays as it is (its text is what the program promises, and Qt's "[*]" mark
// would have to be part of it); the unsaved mark is a note beside the menu.
void frmWS::showModified() {
  const QString mark = editor_.scriptChanged ? QStringLiteral("Unsaved changes") : QString();
  // This runs after each edit, so an unchanged mark leaves the menu bar alone.
  if (lblModified_->text() == mark) return;
  lblModified_->setText(mark);
  // The menu bar sizes its corner once; a text that comes later needs the room asked again.
  lblModified_->adjustSize();
  menuBar()->adjustSize();
  menuBar()->updateGeometry();
}

void frmWS::scheduleCheck() {
  // Starting a running timer sets it back, so the 400 ms count from the last change.
  lintTimer_->start();
}

void frmWS::checkNow() {
  // Stops a pending delay, which would otherwise check the same text a second time.
  lintTimer_->stop();
  startCheck();
}

// The check runs beside the window on a copy of the text, so that typing never waits for it;
// findings of a text that has changed since are replaced by the next check.
void frmWS::startCheck() {
  // One check runs at a time. Changes made meanwhile are remembered as a single flag, so many of
  // them lead to one further check of the latest text.
  if (worker_ != nullptr) {
    lintPending_ = true;
    return;
  }
  lintPending_ = false;
  struct Job {
    std::string text;
    BotProfile profile;
    std::vector<Diagnostic> found;
  };
  // Both lambdas share the job, so it lives until the later of them is gone. The worker reads this
  // copy of text and profile and does not touch bot_ or the widgets, which belong to the window's
  // thread.
  auto job = std::make_shared<Job>();
  job->text = EditorText(BoxText(txtScript_));
  job->profile = bot_.profile;
  worker_ = QThread::create([job] {
    LintOptions options;
    options.profile = &job->profile;
    job->found = LintScript(job->text, options);
  });
  // With this window as the receiver, the handler runs in the window's thread, where widgets may
  // be changed.
  connect(worker_, &QThread::finished, this, [this, job] {
    // Deleted later, since the thread's own signal is being handled. worker_ has to be null before
    // startCheck() is called below, or that call would just set lintPending_ again.
    worker_->deleteLater();
    worker_ = nullptr;
    // The text changed during the check, so these findings are dropped and a new check begins
    // instead.
    if (lintPending_) {
      startCheck();
      return;
    }
    txtScript_->setDiagnostics(std::move(job->found));
    showProblems();
  });
  worker_->start(QThread::LowPriority);
}

void frmWS::showProblems() {
  lstProblems_->clear();
  // The rows keep the order of the findings, and applyFix() relies on it: row n belongs to finding
  // n.
  for (const auto& d : txtScript_->diagnostics()) {
    auto* item = new QListWidgetItem(
        QStringLiteral("%1:%2  %3: %4 [%5]")
            .arg(d.range.line)
            .arg(d.range.column)
            .arg(QString::fromLatin1(SeverityName(d.severity)), ToQ(d.message), ToQ(d.code)),
        lstProblems_);
    item->setData(Qt::UserRole, d.range.line);
    item->setData(Qt::UserRole + 1, d.range.column);
    item->setToolTip(item->text());
    item->setIcon(style()->standardIcon(
        d.severity == Severity::Error     ? QStyle::SP_MessageBoxCritical
        : d.severity == Severity::Warning ? QStyle::SP_MessageBoxWarning
                                          : QStyle::SP_MessageBoxInformation));
    // A factor of 100 leaves the colour as it is; 120 darkens errors and warnings a little.
    item->setForeground(SeverityColor(d.severity).darker(d.severity == Severity::Note ? 100 : 120));
  }
  const bool shown = lstProblems_->count() > 0;
  if (shown != lstProblems_->isVisible()) {
    lstProblems_->setVisible(shown);
    const double tpp = TwipsPerPixel(this);
    // With the list showing, the window needs 1300 twips more: at 96 dpi the minimum rises from
    // 355 to 441 pixels. The controls are laid out again because the list takes its room from
    // them.
    const int minimum =
        static_cast<int>((kMinHeightTwips + kMinTextTwips + (shown ? kProblemsTwips : 0)) / tpp);
    setMinimumHeight(minimum);
    layoutControls();
  }
}

int frmWS::problemsHeight() const {
  // isVisibleTo() asks whether the list would show together with the window, so the answer also
  // holds before the window itself is on screen.
  return lstProblems_->isVisibleTo(this) ? static_cast<int>(kProblemsTwips / TwipsPerPixel(this))
                                         : 0;
}

// Looks first at the selected row of the problems list, provided the list has the focus, then at
// the caret's line. Returns false if neither leads to a finding with a fix; the menu then says so.
bool frmWS::applyFix() {
  const std::vector<Diagnostic>& all = txtScript_->diagnostics();
  const Diagnostic* chosen = nullptr;
  if (QListWidgetItem* item = lstProblems_->currentItem(); item && lstProblems_->hasFocus()) {
    const int row = lstProblems_->row(item);
    if (row >= 0 && static_cast<std::size_t>(row) < all.size()) chosen = &all[row];
  }
  if (chosen == nullptr || !chosen->fix) {
    const QTextCursor c = txtScript_->textCursor();
    const int line = c.blockNumber() + 1, column = c.positionInBlock() + 1;
    for (const auto& d : all) {
      if (!d.fix || d.range.line != line) continue;
      // The first finding with a fix on the line is taken, and a later one replaces it if it
      // covers the caret. The end counts as covered: for columns 3 to 6, a caret at 6, right
      // behind the text, still matches.
      if (chosen == nullptr || !chosen->fix ||
          (column >= d.range.column && column <= std::max(d.range.endColumn, d.range.column))) {
        chosen = &d;
      }
    }
  }
  if (chosen == nullptr || !chosen->fix) return false;
  // A copy, so that the fix does not depend on the list of findings while the text changes.
  const SuggestedFix fix = *chosen->fix;
  // The change reaches editor_ like typed text, through textChanged, and is followed by a new
  // check.
  txtScript_->replaceRange(fix.range, ToQ(fix.replacement));
  return true;
}

void frmWS::filterCommands(const QString& filter) {
  for (int r = 0; r < tvwCmds_->topLevelItemCount(); ++r) {
    QTreeWidgetItem* root = tvwCmds_->topLevelItem(r);
    for (int c = 0; c < root->childCount(); ++c) {
      QTreeWidgetItem* item = root->child(c);
      // An empty filter shows all items again. The category nodes themselves are not hidden, even
      // if no child fits.
      item->setHidden(!filter.isEmpty() && !item->text(0).contains(filter, Qt::CaseInsensitive));
    }
    if (!filter.isEmpty()) root->setExpanded(true);
  }
}

void frmWS::showFind(bool replace) {
  // Built on first use and then kept, so the last search text survives. Until then txtFind_ is
  // null, which the find and replace methods test for.
  if (findDialog_ == nullptr) {
    findDialog_ = new QDialog(this, Qt::Tool);
    findDialog_->setObjectName(QStringLiteral("frmFind"));
    auto* grid = new QGridLayout(findDialog_);
    txtFind_ = new QLineEdit(findDialog_);
    txtFind_->setObjectName(QStringLiteral("txtFind"));
    txtReplace_ = new QLineEdit(findDialog_);
    txtReplace_->setObjectName(QStringLiteral("txtReplace"));
    auto button = [&](const char* name, const char* caption, auto slot) {
      auto* b = new QPushButton(QString::fromLatin1(caption), findDialog_);
      b->setObjectName(QString::fromLatin1(name));
      // Push buttons in a dialog otherwise become the default one when they get the focus.
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, slot);
      return b;
    };
    auto* next = button("cmdFindNext", "Find &Next", [this] { findNext(); });
    next->setDefault(true);
    auto* lblFind = new QLabel(QStringLiteral("Fi&nd:"), findDialog_);
    lblFind->setBuddy(txtFind_);
    grid->addWidget(lblFind, 0, 0);
    grid->addWidget(txtFind_, 0, 1);
    grid->addWidget(next, 0, 2);
    auto* lblReplace = new QLabel(QStringLiteral("Replace &with:"), findDialog_);
    lblReplace->setObjectName(QStringLiteral("lblReplace"));
    lblReplace->setBuddy(txtReplace_);
    grid->addWidget(lblReplace, 1, 0);
    grid->addWidget(txtReplace_, 1, 1);
    grid->addWidget(button("cmdReplace", "&Replace", [this] { replaceOne(); }), 1, 2);
    grid->addWidget(button("cmdReplaceAll", "Replace &All", [this] { replaceAll(); }), 2, 2);
    connect(txtFind_, &QLineEdit::returnPressed, this, [this] { findNext(); });
  }
  findDialog_->setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
  // Find and Replace share one dialog; for Find the replacement controls are hidden.
  for (QWidget* w : {static_cast<QWidget*>(txtReplace_),
                     findDialog_->findChild<QWidget*>(QStringLiteral("lblReplace")),
                     findDialog_->findChild<QWidget*>(QStringLiteral("cmdReplace")),
                     findDialog_->findChild<QWidget*>(QStringLiteral("cmdReplaceAll"))}) {
    w->setVisible(replace);
  }
  const QString selected = txtScript_->textCursor().selectedText();
  // A selection within one line becomes the search text. One that spans lines is left out, as the
  // box holds a single line.
  if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) {
    txtFind_->setText(selected);
  }
  findDialog_->show();
  findDialog_->raise();
  // The typing goes into the find box, not into the script.
  findDialog_->activateWindow();
  txtFind_->setFocus(Qt::ShortcutFocusReason);
  // With all of it selected, typing replaces the old search text.
  txtFind_->selectAll();
}

// From the caret on, then once more from the start; letter case ignored, as the runner
// compares most texts.
bool frmWS::findNext() {
  // Find Next without a search text opens the dialog instead, and reports that nothing was found.
  if (txtFind_ == nullptr || txtFind_->text().isEmpty()) {
    showFind(false);
    return false;
  }
  const QString wanted = txtFind_->text();
  // A search from a cursor with a selection begins behind that selection, so repeated calls move
  // on from match to match.
  QTextCursor found = txtScript_->document()->find(wanted, txtScript_->textCursor());
  if (found.isNull()) found = txtScript_->document()->find(wanted, 0);
  if (found.isNull()) return false;
  txtScript_->setTextCursor(found);
  return true;
}

void frmWS::replaceOne() {
  if (txtFind_ == nullptr || txtFind_->text().isEmpty()) return;
  QTextCursor c = txtScript_->textCursor();
  // Replaces only if the selection is the search text, as findNext() leaves it. If it is not, the
  // first press just finds, and the user sees the match before it changes.
  if (c.hasSelection() && c.selectedText().compare(txtFind_->text(), Qt::CaseInsensitive) == 0) {
    c.insertText(txtReplace_->text());
  }
  findNext();
}

int frmWS::replaceAll() {
  if (txtFind_ == nullptr || txtFind_->text().isEmpty()) return 0;
  int count = 0;
  QTextCursor edit(txtScript_->document());
  // The edit block covers the whole document, so the replacements made through the other cursor
  // are undone in one step.
  edit.beginEditBlock();
  QTextCursor at(txtScript_->document());
  while (true) {
    at = txtScript_->document()->find(txtFind_->text(), at);
    if (at.isNull()) break;
    // After the insertion the cursor stands behind the new text, and the search goes on from
    // there. Replacing "a" with "aa" therefore ends, although the new text contains the old one.
    at.insertText(txtReplace_->text());
    ++count;
  }
  edit.endEditBlock();
  return count;
}

void frmWS::LoadScriptFile(const std::string& path) {
  // The qualifier is needed: inside the class the plain name means this method, which takes one
  // argument.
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

// Works on the editor's text and caret, not on the box; the result comes back through
// showEditorState().
void frmWS::tvwCmds_DblClick() {
  const QTreeWidgetItem* node = tvwCmds_->currentItem();
  if (!node) return;
  // A command is a line of its own: with the caret inside a line, it goes below that line.
  std::string& text = editor_.scriptText;
  std::size_t& caret = editor_.caret;
  // The caret is brought within the text first, since find() and compare() below count from it.
  caret = std::min(caret, text.size());
  // The test for caret >= 2 comes first, as caret - 2 would wrap around below that.
  const bool lineStart = caret == 0 || (caret >= 2 && text.compare(caret - 2, 2, "\r\n") == 0);
  // Applies to nodes without children whose text begins with "(", so a category node does not move
  // the caret.
  if (!lineStart && node->childCount() == 0 && node->text(0).startsWith(QLatin1Char('('))) {
    const std::size_t end = text.find("\r\n", caret);
    if (end == std::string::npos) {
      // The last line has no line end to go behind, so one is added. With "ab" and the caret at 1,
      // the text becomes "ab\r\n" and the caret 4.
      editor_.userEdited(text + "\r\n", text.size() + 2);
    } else {
      // Behind the CR LF, at the start of the next line.
      caret = end + 2;
    }
  }
  InsertCommand(editor_, FromQ(node->text(0)), node->childCount() > 0);
}

void frmWS::goToLine() {
  const int lines = txtScript_->document()->blockCount();
  const auto answer = prompter_.inputBox(
      this, QStringLiteral("Line number (1 to %1):").arg(lines), QStringLiteral("Go to Line"),
      QString::number(txtScript_->textCursor().blockNumber() + 1));
  // No answer means the question was dismissed, so nothing happens and no message appears.
  if (!answer) return;
  bool ok = false;
  const int line = answer->trimmed().toInt(&ok);
  // Text that is not a number leaves ok false; 0 and numbers past the last line are refused as
  // well, with a message for 8 seconds.
  if (!ok || line < 1 || line > lines) {
    statusBar()->showMessage(QStringLiteral("There is no line %1: the script has %2 lines.")
                                 .arg(answer->trimmed())
                                 .arg(lines),
                             8000);
    return;
  }
  txtScript_->goTo(line, 1);
  txtScript_->setFocus();
}

void frmWS::closeEvent(QCloseEvent* event) {
  EditorClose close = EditorClose::Stay;
  {
    // closing_ is true just while CloseScriptEditor() decides, and gets its old value back at the
    // end of the block, whichever way that is left.
    const QScopedValueRollback asking(closing_, true);
    close = CloseScriptEditor(bot_, editor_, mainWindowRunning);
  }
  if (close == EditorClose::Close) {
    event->accept();
    return;
  }
  // Both remaining answers keep the window object. Stay leaves it on screen, Hide takes it off but
  // keeps the script in memory.
  event->ignore();
  if (close == EditorClose::Hide) hide();
}

void frmWS::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // A minimized window has no useful size to lay the controls out in.
  if (!isMinimized()) layoutControls();
}

// Places the controls from top to bottom: text box, tree, problems list. The text box takes the
// spare height, while the tree and the list have fixed ones.
void frmWS::layoutControls() {
  const double tpp = TwipsPerPixel(this);
  // The rules measure the whole window; the controls sit in the area below the menu bar.
  const double w = width() * tpp;
  // The problems list, while it shows, takes its height from the window the rules measure.
  const double h = std::max<double>((height() - problemsHeight()) * tpp, kMinHeightTwips);
  const auto px = [tpp](double twips) { return static_cast<int>(twips / tpp); };
  // At least 1 pixel, so a very narrow window does not give a negative width.
  const int boxWidth = std::max(px(w - kMinWidthTwips), 1);
  // For 640 by 560 pixels at 96 dpi without problems: 12 from the left, 8 from the top, 616 wide
  // and (8400 - 3825) / 15 = 305 high. The tree then starts at 8 + 305 + 8 = 321 and is 206 high.
  txtScript_->setGeometry(px(kMinWidthTwips / 2.0), px(kGapTwips), boxWidth,
                          std::max(px(h - kMinHeightTwips), 1));
  tvwCmds_->setGeometry(px(kMinWidthTwips / 2.0),
                        txtScript_->geometry().bottom() + 1 + px(kGapTwips), boxWidth,
                        px(kTreeHeightTwips));
  if (lstProblems_->isVisibleTo(this)) {
    const int top = tvwCmds_->geometry().bottom() + 1 + px(kGapTwips);
    // The list's share includes the gap above it: at 96 dpi 86 pixels less 8, so 78 for the list.
    lstProblems_->setGeometry(px(kMinWidthTwips / 2.0), top, boxWidth,
                              std::max(problemsHeight() - px(kGapTwips), 1));
  }
}

}  // namespace wyrel::app
