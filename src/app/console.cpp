#include "app/console.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>

#include "app/prompter.h"

namespace wyrel::app {

namespace {

// What a line of the view was before it was shown: kept with the line, so that it goes with
// it when the oldest lines are dropped.
class LineData : public QTextBlockUserData {
 public:
  LineData(QString raw, ConsoleKind kind, qint64 at) : raw(std::move(raw)), kind(kind), at(at) {}
  QString raw;
  ConsoleKind kind;
  qint64 at;
};

// A local clock time kept as milliseconds read as UTC: shown without asking the time zone again
// for every line.
QDateTime LocalClock(qint64 at) {
  return QDateTime::fromMSecsSinceEpoch(at, Qt::UTC);
}

const LineData* DataOf(const QTextBlock& block) {
  return block.isValid() ? static_cast<const LineData*>(block.userData()) : nullptr;
}

// A whole burst goes in at once, but not so much in one go that the window stops answering.
constexpr std::size_t kLinesPerFlush = 4000;
// Lines that come within this many milliseconds of each other reach the view together: a burst
// larger than the scrollback then writes only the lines the view keeps, and the eye sees no
// difference.
constexpr int kFlushDelayMs = 30;

// Marks the bot's own lines in the text too, so that a copy or a saved file tells the sides
// apart.
QString Mark(ConsoleKind kind) {
  switch (kind) {
    case ConsoleKind::Sent:
      return QStringLiteral("> ");
    case ConsoleKind::Notice:
      return QStringLiteral("* ");
    case ConsoleKind::Received:
      break;
  }
  return {};
}

// Enter finds the next line, Shift+Enter the one before, Escape closes the bar.
class FindKeys : public QObject {
 public:
  // The bar becomes the filter's QObject parent and deletes it, so the caller keeps no pointer.
  FindKeys(Console& console, QWidget* bar) : QObject(bar), console_(console), bar_(bar) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      console_.findNext(key->modifiers() & Qt::ShiftModifier);
      // Returning true ends the key press here, so it reaches neither the edit field nor the
      // window around it.
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      bar_->hide();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Console& console_;
  QWidget* bar_;
};

}  // namespace

QString MaskedCommand(const QString& line) {
  // "connect NAME PASSWORD": everything after the name is the password.
  if (!line.startsWith(QStringLiteral("connect "), Qt::CaseInsensitive)) return line;
  // Index 8 is the first character after "connect ". In "connect Tess abc" the next blank is at
  // 12, so the result is "connect Tess ********". The number of stars is fixed and does not give
  // away the password's length. Without a second blank there is no password to hide.
  const qsizetype blank = line.indexOf(QLatin1Char(' '), 8);
  if (blank < 0) return line;
  return line.left(blank) + QStringLiteral(" ********");
}

Console::Console(QPlainTextEdit* view, Prompter& prompter, QWidget* parent)
    : QObject(parent), view_(view), prompter_(prompter), parent_(parent) {
  // Long lines wrap at the view's width instead of ending in "...", also a long word.
  view_->setReadOnly(true);
  view_->setUndoRedoEnabled(false);
  view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view_->installEventFilter(this);
  flushTimer_.setSingleShot(true);
  connect(&flushTimer_, &QTimer::timeout, this, [this] { writeQueued(kLinesPerFlush); });

  findBar_ = new QWidget(parent);
  findBar_->setObjectName(QStringLiteral("fmeFind"));
  auto* row = new QHBoxLayout(findBar_);
  row->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("Find:"), findBar_);
  txtFind_ = new QLineEdit(findBar_);
  txtFind_->setObjectName(QStringLiteral("txtFind"));
  label->setBuddy(txtFind_);
  auto* previous = new QPushButton(QStringLiteral("&Previous"), findBar_);
  previous->setObjectName(QStringLiteral("cmdFindPrevious"));
  auto* next = new QPushButton(QStringLiteral("&Next"), findBar_);
  next->setObjectName(QStringLiteral("cmdFindNext"));
  lblFind_ = new QLabel(findBar_);
  lblFind_->setObjectName(QStringLiteral("lblFind"));
  auto* close = new QToolButton(findBar_);
  close->setObjectName(QStringLiteral("cmdFindClose"));
  close->setText(QStringLiteral("\u00d7"));
  close->setToolTip(QStringLiteral("Close the find bar"));
  close->setAutoRaise(true);
  row->addWidget(label);
  row->addWidget(txtFind_, 1);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(lblFind_);
  row->addWidget(close);
  findBar_->hide();
  txtFind_->installEventFilter(new FindKeys(*this, findBar_));
  connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
  connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
  connect(close, &QToolButton::clicked, findBar_, &QWidget::hide);
  connect(txtFind_, &QLineEdit::textChanged, lblFind_, &QLabel::clear);

  contextMenu_ = new QMenu(view_);
  contextMenu_->setObjectName(QStringLiteral("mnuConsole"));
  auto add = [this](const char* name, const char* caption, auto handler) {
    QAction* a = contextMenu_->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  QAction* copy = add("mnuConsoleCopy", "&Copy", [this] { copySelection(); });
  copy->setShortcut(QKeySequence::Copy);
  add("mnuConsoleCopyAll", "Copy &All", [this] { copyAll(); });
  contextMenu_->addSeparator();
  add("mnuConsoleFind", "&Find...", [this] { showFind(); });
  add("mnuConsoleSaveAs", "&Save As...", [this] { saveAs(); });
  contextMenu_->addSeparator();
  add("mnuConsoleClear", "C&lear", [this] { clear(); });
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this, copy](const QPoint& at) {
    copy->setEnabled(view_->textCursor().hasSelection() || currentRow() >= 0);
    contextMenu_->popup(view_->viewport()->mapToGlobal(at));
  });
}

Console::~Console() {
  // Lines still queued at the end are not lost from the log.
  releaseHeld();
  writeLog(pending_);
}

QString Console::shown(const QString& line, ConsoleKind kind, qint64 at) const {
  QString text = Mark(kind) + line;
  if (timestamps_) text = LocalClock(at).toString(QStringLiteral("[HH:mm:ss] ")) + text;
  return text;
}

qint64 Console::stamp() {
  // The wall clock is asked once per batch: asking it for every line of a burst costs more
  // than the line (the local time zone is looked up each time).
  if ((pending_.empty() && held_.empty()) || !sinceClock_.isValid() ||
      sinceClock_.elapsed() >= 1000) {
    const QDateTime clock = now();
    clockAt_ = clock.toMSecsSinceEpoch() + 1000LL * clock.offsetFromUtc();
    sinceClock_.start();
  }
  return clockAt_ + sinceClock_.elapsed();
}

void Console::append(const QString& line, ConsoleKind kind) {
  pending_.push_back({line, kind, stamp()});
  if (!flushTimer_.isActive()) flushTimer_.start(kFlushDelayMs);
}

void Console::hold(const QString& line, ConsoleKind kind) {
  held_.push_back({line, kind, stamp()});
  if (!flushTimer_.isActive()) flushTimer_.start(kFlushDelayMs);
}

void Console::releaseHeld() {
  if (held_.empty()) return;
  pending_.insert(pending_.end(), std::make_move_iterator(held_.begin()),
                  std::make_move_iterator(held_.end()));
  held_.clear();
}

void Console::flush() {
  releaseHeld();
  writeQueued(pending_.size());
}

void Console::writeQueued(std::size_t most) {
  // Nothing is held back past the turn it came in.
  releaseHeld();
  if (pending_.empty()) return;
  QElapsedTimer clock;
  clock.start();
  // A burst bigger than the scrollback keeps only what the view would keep; the log gets all.
  const auto keep = static_cast<std::size_t>(scrollback_);
  if (pending_.size() > keep) {
    const std::vector<Pending> dropped(pending_.begin(), pending_.end() - keep);
    writeLog(dropped);
    pending_.erase(pending_.begin(), pending_.end() - keep);
  }
  std::vector<Pending> lines;
  if (pending_.size() > most) {
    lines.assign(std::make_move_iterator(pending_.begin()),
                 std::make_move_iterator(pending_.begin() + static_cast<std::ptrdiff_t>(most)));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(most));
    flushTimer_.start(0);
  } else {
    lines.swap(pending_);
  }
  writeLog(lines);
  insertLines(lines);
  longestFlushMs_ = std::max(longestFlushMs_, clock.elapsed());
}

void Console::insertLines(std::vector<Pending>& lines) {
  QScrollBar* bar = view_->verticalScrollBar();
  const bool following = bar->value() >= bar->maximum();
  trimTo(scrollback_ - static_cast<int>(lines.size()));
  QTextDocument* doc = view_->document();
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  cursor.movePosition(QTextCursor::End);
  const QTextCharFormat plain;
  QTextCharFormat own;
  own.setFontItalic(true);
  own.setForeground(view_->palette().brush(QPalette::Link));
  QTextCharFormat notice = own;
  notice.setForeground(view_->palette().brush(QPalette::PlaceholderText));
  for (Pending& p : lines) {
    // The empty document still has its one empty block; the first line takes it.
    if (DataOf(cursor.block()) != nullptr) cursor.insertBlock();
    const QTextCharFormat& format = p.kind == ConsoleKind::Sent     ? own
                                    : p.kind == ConsoleKind::Notice ? notice
                                                                    : plain;
    cursor.insertText(shown(p.line, p.kind, p.at), format);
    cursor.block().setUserData(new LineData(std::move(p.line), p.kind, p.at));
  }
  cursor.endEditBlock();
  if (following) bar->setValue(bar->maximum());
}

void Console::setScrollback(int lines) {
  lines = std::max(lines, 1);
  if (lines == scrollback_) return;
  scrollback_ = lines;
  trimTo(scrollback_);
}

void Console::trimTo(int keep) {
  // The oldest lines go by position: the document's own block limit walks the lines it drops
  // as the eye would, laying each one out on the way.
  QTextDocument* doc = view_->document();
  const int held = DataOf(doc->firstBlock()) ? doc->blockCount() : 0;
  const int excess = held - std::max(keep, 0);
  if (excess <= 0) return;
  if (excess >= held) {
    doc->clear();
    return;
  }
  // The first block of a document stays; it takes the text of the first line kept, and so
  // must take what that line was too.
  const QTextBlock firstKept = doc->findBlockByNumber(excess);
  const LineData kept = *DataOf(firstKept);
  QTextCursor cursor(doc);
  cursor.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  doc->firstBlock().setUserData(new LineData(kept));
}

int Console::count() {
  flush();
  const QTextDocument* doc = view_->document();
  return DataOf(doc->firstBlock()) ? doc->blockCount() : 0;
}

QString Console::text(int row) {
  flush();
  const QTextBlock block = view_->document()->findBlockByNumber(row);
  return DataOf(block) ? block.text() : QString();
}

QString Console::rawText(int row) {
  flush();
  const LineData* data = DataOf(view_->document()->findBlockByNumber(row));
  return data ? data->raw : QString();
}

ConsoleKind Console::kindOf(int row) {
  flush();
  const LineData* data = DataOf(view_->document()->findBlockByNumber(row));
  return data ? data->kind : ConsoleKind::Received;
}

int Console::currentRow() {
  flush();
  const QTextBlock block = view_->textCursor().block();
  return DataOf(block) ? block.blockNumber() : -1;
}

void Console::setCurrentRow(int row) {
  flush();
  const QTextBlock block = view_->document()->findBlockByNumber(row);
  if (!DataOf(block)) return;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  view_->setTextCursor(cursor);
  view_->ensureCursorVisible();
}

QRect Console::rowRect(int row) {
  flush();
  const QTextBlock block = view_->document()->findBlockByNumber(row);
  if (!DataOf(block) || !block.isVisible()) return {};
  const QTextCursor start(block);
  QTextCursor end(block);
  end.movePosition(QTextCursor::EndOfBlock);
  const QRect first = view_->cursorRect(start);
  const QRect last = view_->cursorRect(end);
  const QRect r(QPoint(0, first.top()), QPoint(view_->viewport()->width() - 1, last.bottom()));
  return r.intersects(view_->viewport()->rect()) ? r : QRect();
}

int Console::rowAt(const QPoint& point) const {
  const QTextBlock block = view_->cursorForPosition(point).block();
  return DataOf(block) ? block.blockNumber() : -1;
}

bool Console::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    if (event->type() == QEvent::PaletteChange) restyle();
    // Ctrl+C copies the line clicked when no text is selected, as a chat client's list does.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      copySelection();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void Console::restyle() {
  // Rare (the desktop changed its theme), so every line is written again.
  rewrite();
}

void Console::rewrite() {
  flush();
  QTextDocument* doc = view_->document();
  std::vector<Pending> lines;
  lines.reserve(static_cast<std::size_t>(doc->blockCount()));
  for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
    if (const LineData* data = DataOf(b)) lines.push_back({data->raw, data->kind, data->at});
  }
  const int current = currentRow();
  QScrollBar* bar = view_->verticalScrollBar();
  const bool following = bar->value() >= bar->maximum();
  const int top = bar->value();
  doc->clear();
  insertLines(lines);
  if (current >= 0) setCurrentRow(current);
  bar->setValue(following ? bar->maximum() : top);
}

void Console::clear() {
  pending_.clear();
  held_.clear();
  view_->document()->clear();
}

void Console::setTimestamps(bool on) {
  if (timestamps_ == on) return;
  timestamps_ = on;
  rewrite();
}

void Console::setLogFolder(const QString& folder) {
  // What came before the change is logged as the setting was when it came.
  flush();
  logFolder_ = folder;
}

QString Console::logFileFor(const QDate& day) const {
  return QDir(logFolder_)
      .filePath(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
}

void Console::writeLog(const std::vector<Pending>& lines) {
  if (logFolder_.isEmpty() || lines.empty()) return;
  if (!QDir().mkpath(logFolder_)) return;
  QFile file;
  QDate day;
  for (const Pending& p : lines) {
    const QDateTime at = LocalClock(p.at);
    if (!file.isOpen() || at.date() != day) {
      file.close();
      day = at.date();
      file.setFileName(logFileFor(day));
      // A log that cannot be written costs the session nothing.
      if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    }
    const QString text = at.toString(QStringLiteral("[HH:mm:ss] ")) + Mark(p.kind) + p.line;
    file.write(text.toUtf8() + "\r\n");
  }
}

void Console::showFind() {
  findBar_->show();
  txtFind_->setFocus();
  txtFind_->selectAll();
}

bool Console::findNext(bool backwards) {
  const QString wanted = txtFind_->text();
  const int total = count();
  if (wanted.isEmpty() || total == 0) return false;
  const int start = currentRow();
  QTextDocument* doc = view_->document();
  for (int step = 1; step <= total; ++step) {
    int row = backwards ? start - step : start + step;
    row = ((row % total) + total) % total;
    if (start < 0 && !backwards) row = step - 1;
    const LineData* data = DataOf(doc->findBlockByNumber(row));
    if (data && data->raw.contains(wanted, Qt::CaseInsensitive)) {
      setCurrentRow(row);
      lblFind_->clear();
      return true;
    }
  }
  lblFind_->setText(QStringLiteral("Not found"));
  return false;
}

QString Console::allText() {
  flush();
  QStringList lines;
  const QTextDocument* doc = view_->document();
  for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
    if (DataOf(b)) lines << b.text();
  }
  return lines.join(QLatin1Char('\n'));
}

void Console::copySelection() {
  const QTextCursor cursor = view_->textCursor();
  QString text;
  if (cursor.hasSelection()) {
    text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  } else if (currentRow() >= 0) {
    text = cursor.block().text();
  }
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void Console::copyAll() {
  QApplication::clipboard()->setText(allText());
}

void Console::saveAs() {
  FileRequest request;
  request.save = true;
  request.title = QStringLiteral("Save Console As");
  request.filter = QStringLiteral("Text files (*.txt);;All files (*)");
  request.parent = parent_;
  const std::optional<QString> path = prompter_.chooseFile(request);
  if (!path) return;
  QString text = allText();
  // allText joins with a bare line feed; the file gets CR LF, as the log does.
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  QFile file(*path);
  // Truncate replaces an existing file's content. A failed open and a failed write end in the same
  // message.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text.toUtf8() + "\r\n") < 0) {
    prompter_.messageBox(
        parent_, QStringLiteral("The console could not be saved to ") + *path + QStringLiteral("."),
        BoxButtons::Ok, BoxIcon::Critical, QStringLiteral("Save Console As"));
  }
}

}  // namespace wyrel::app
