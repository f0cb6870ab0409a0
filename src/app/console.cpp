/*
 * Keeps the console's lines in a list widget. Each item stores the raw line, its kind and its time
 * as item data, and the visible text is built from these, so it can be rebuilt when the timestamps
 * are switched. A new line is stored, styled, shown, trimmed to the scrollback and then logged.
 * Find searches the raw lines, while copying and saving take the text as displayed.
 */
#include "app/console.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/prompter.h"

namespace wyrel::app {

namespace {

// Application data starts at Qt::UserRole; the roles below it belong to Qt, which would treat
// values there as text, font or colours.
constexpr int kRawRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kTimeRole = Qt::UserRole + 2;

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

Console::Console(QListWidget* list, Prompter& prompter, QWidget* parent)
    : QObject(parent), list_(list), prompter_(prompter), parent_(parent) {
  // Long lines wrap at the list's width instead of ending in "...".
  list_->setUniformItemSizes(false);
  list_->setWordWrap(true);
  list_->setTextElideMode(Qt::ElideNone);
  // Lays the items out again on every resize, so that the wrapping follows the new width.
  list_->setResizeMode(QListView::Adjust);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Brings the list's palette changes to eventFilter, which restyles the lines.
  list_->installEventFilter(this);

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
  // A "Not found" belongs to the text that was searched, so editing that text removes it.
  connect(txtFind_, &QLineEdit::textChanged, lblFind_, &QLabel::clear);

  contextMenu_ = new QMenu(list_);
  contextMenu_->setObjectName(QStringLiteral("mnuConsole"));
  auto add = [this](const char* name, const char* caption, auto handler) {
    QAction* a = contextMenu_->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  QAction* copy = add("mnuConsoleCopy", "&Copy", [this] { copySelection(); });
  add("mnuConsoleCopyAll", "Copy &All", [this] { copyAll(); });
  contextMenu_->addSeparator();
  add("mnuConsoleFind", "&Find...", [this] { showFind(); });
  add("mnuConsoleSaveAs", "&Save As...", [this] { saveAs(); });
  contextMenu_->addSeparator();
  add("mnuConsoleClear", "C&lear", [this] { clear(); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this, copy](const QPoint& at) {
    // The selection is checked each time the menu opens, since copying needs at least one selected
    // line.
    copy->setEnabled(!list_->selectedItems().isEmpty());
    // The signal's position is relative to the viewport, not to the list's frame, so the viewport
    // must do the mapping.
    contextMenu_->popup(list_->viewport()->mapToGlobal(at));
  });
}

// Accepts a null item and gives an empty string for it; kindOf likewise answers Received.
QString Console::rawText(const QListWidgetItem* item) {
  return item ? item->data(kRawRole).toString() : QString();
}

ConsoleKind Console::kindOf(const QListWidgetItem* item) {
  return item ? static_cast<ConsoleKind>(item->data(kKindRole).toInt()) : ConsoleKind::Received;
}

// Puts the time before the mark, as in "[12:34:56] > look". Unlike rawText, it needs an item that
// is not null.
QString Console::shown(const QListWidgetItem* item) const {
  const auto kind = static_cast<ConsoleKind>(item->data(kKindRole).toInt());
  QString text = Mark(kind) + rawText(item);
  if (timestamps_) {
    text = item->data(kTimeRole).toDateTime().toString(QStringLiteral("[HH:mm:ss] ")) + text;
  }
  return text;
}

void Console::append(const QString& line, ConsoleKind kind) {
  // One clock reading serves the item and the log, so both show the same time and the log picks
  // the file of that same day.
  const QDateTime at = now();
  auto* item = new QListWidgetItem;
  item->setData(kRawRole, line);
  item->setData(kKindRole, static_cast<int>(kind));
  item->setData(kTimeRole, at);
  // style() applies the same font and colours after a palette change, so the two places must stay
  // alike.
  if (kind != ConsoleKind::Received) {
    // Told apart by the face and the palette's own colours, so that a dark desktop theme reads
    // as well as a light one.
    QFont font = list_->font();
    font.setItalic(true);
    item->setFont(font);
    item->setForeground(list_->palette().brush(
        kind == ConsoleKind::Sent ? QPalette::Link : QPalette::PlaceholderText));
  }
  item->setText(shown(item));
  // The list owns the item from here on. Past the scrollback, takeItem hands the oldest item back
  // without freeing it, hence the delete. A lowered scrollback also takes effect only here, at the
  // next line.
  list_->addItem(item);
  while (list_->count() > scrollback_) delete list_->takeItem(0);
  list_->scrollToBottom();
  writeLog(at, line, kind);
}

void Console::style(QListWidgetItem* item) const {
  const ConsoleKind kind = kindOf(item);
  if (kind == ConsoleKind::Received) return;
  // Told apart by the face and the palette's own colours, so that a dark desktop theme reads
  // as well as a light one.
  QFont font = list_->font();
  font.setItalic(true);
  item->setFont(font);
  item->setForeground(list_->palette().brush(
      kind == ConsoleKind::Sent ? QPalette::Link : QPalette::PlaceholderText));
}

bool Console::eventFilter(QObject* watched, QEvent* event) {
  // Items hold copies of the brushes they were given, so older lines would keep the former theme's
  // colours. The event itself is passed on, because the list needs it too.
  if (watched == list_ && event->type() == QEvent::PaletteChange) restyle();
  return QObject::eventFilter(watched, event);
}

void Console::restyle() {
  for (int i = 0; i < list_->count(); ++i) style(list_->item(i));
}

void Console::clear() {
  list_->clear();
}

void Console::setTimestamps(bool on) {
  timestamps_ = on;
  // The time is stored with each line even while timestamps are off, so switching them on also
  // stamps the lines already there.
  for (int i = 0; i < list_->count(); ++i) list_->item(i)->setText(shown(list_->item(i)));
}

void Console::setLogFolder(const QString& folder) {
  logFolder_ = folder;
}

QString Console::logFileFor(const QDate& day) const {
  return QDir(logFolder_)
      .filePath(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
}

void Console::writeLog(const QDateTime& at, const QString& line, ConsoleKind kind) {
  // The file is opened and closed for each line, and its name comes from the line's own date. A
  // new day therefore starts a new file with its first line, without a timer.
  if (logFolder_.isEmpty()) return;
  if (!QDir().mkpath(logFolder_)) return;
  QFile file(logFileFor(at.date()));
  // A log that cannot be written costs the session nothing.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  // The log carries the time whatever the timestamps setting is.
  const QString text = at.toString(QStringLiteral("[HH:mm:ss] ")) + Mark(kind) + line;
  file.write(text.toUtf8() + "\r\n");
}

void Console::showFind() {
  findBar_->show();
  txtFind_->setFocus();
  txtFind_->selectAll();
}

bool Console::findNext(bool backwards) {
  const QString wanted = txtFind_->text();
  const int count = list_->count();
  if (wanted.isEmpty() || count == 0) return false;
  const int start = list_->currentRow();
  for (int step = 1; step <= count; ++step) {
    int row = backwards ? start - step : start + step;
    // Wraps in both directions; the added count is needed because % keeps the sign. With 5 lines,
    // going on from row 4 gives 5 and then 0, and going back from row 0 gives -1 and then 4. The
    // last step returns to the starting row, so a single match is found again.
    row = ((row % count) + count) % count;
    if (start < 0 && !backwards) row = step - 1;
    if (rawText(list_->item(row)).contains(wanted, Qt::CaseInsensitive)) {
      // Makes the match the current row, from which the next search goes on, and drops any earlier
      // selection.
      list_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
      list_->scrollToItem(list_->item(row));
      lblFind_->clear();
      return true;
    }
  }
  lblFind_->setText(QStringLiteral("Not found"));
  return false;
}

QString Console::allText() const {
  QStringList lines;
  for (int i = 0; i < list_->count(); ++i) lines << list_->item(i)->text();
  return lines.join(QLatin1Char('\n'));
}

void Console::copySelection() const {
  QStringList lines;
  // Walks the rows rather than selectedItems(), so that the copied lines keep the order of the
  // list. With nothing selected the clipboard stays as it was.
  for (int i = 0; i < list_->count(); ++i) {
    if (list_->item(i)->isSelected()) lines << list_->item(i)->text();
  }
  if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void Console::copyAll() const {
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
