/*
 * Draws the script editor's text with numbered lines, marks for the checker's findings and a popup
 * that completes what is being typed. Findings come in through setDiagnostics(), which keeps them
 * and feeds both the underlines and the gutter; tooltips look them up again by line and column.
 * Lines and columns count from 1, document positions and block numbers from 0, and positionOf()
 * converts between them. A key press goes into the text first, then offerCompletion() reads the
 * line up to the caret and notes in offer_ what kind of completion is open, which complete() needs
 * to know what to replace.
 */
#include "app/script_text_edit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

#include "app/qt_text.h"

namespace wyrel::app {

namespace {}  // namespace

// Note leaves the switch by break and takes the blue at the end, which also gives the function a
// return value on every path.
QColor SeverityColor(Severity s) {
  switch (s) {
    case Severity::Error:
      return QColor(220, 40, 40);
    case Severity::Warning:
      return QColor(230, 150, 0);
    case Severity::Note:
      break;
  }
  return QColor(60, 130, 230);
}

namespace {

// Gives one line in the form "severity: message [code]", used for the underline's tooltip text and
// for the lookups by position and by line.
QString Describe(const Diagnostic& d) {
  return QString::fromLatin1(SeverityName(d.severity)) + QStringLiteral(": ") + ToQ(d.message) +
         QStringLiteral(" [") + ToQ(d.code) + QStringLiteral("]");
}

}  // namespace

// The strip holds no state but its editor: painting, width and tooltip texts are taken from there,
// so the two cannot disagree. Being a child of the editor, it is deleted with it.
class Gutter : public QWidget {
 public:
  explicit Gutter(ScriptTextEdit* edit) : QWidget(edit), edit_(edit) {
    setObjectName(QStringLiteral("gutter"));
  }
  // The height is 0 because resizeEvent() of the editor sets it; the width alone carries meaning.
  QSize sizeHint() const override { return {edit_->gutterWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { edit_->paintGutter(event); }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      // The gutter and the text viewport begin at the same height, so the y of the mouse can be
      // used as it is. x is 0 since the line alone matters.
      const QTextCursor at = edit_->cursorForPosition(QPoint(0, help->pos().y()));
      const QString text = edit_->diagnosticsOfLine(at.blockNumber() + 1);
      if (text.isEmpty()) {
        QToolTip::hideText();
      } else {
        QToolTip::showText(help->globalPos(), text, this);
      }
      // True tells Qt that the tooltip request is dealt with, also when there was nothing to show.
      return true;
    }
    return QWidget::event(event);
  }

 private:
  ScriptTextEdit* edit_;
};

ScriptTextEdit::ScriptTextEdit(QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
  // The number column widens with the line count, for example from 999 to 1000 lines, and the text
  // has to move right with it.
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(gutterWidth(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, &ScriptTextEdit::updateGutter);
  // Needed once by hand, as the signal above has not yet fired for the empty document.
  setViewportMargins(gutterWidth(), 0, 0, 0);

  model_ = new QStringListModel(this);
  completer_ = new QCompleter(model_, this);
  completer_->setObjectName(QStringLiteral("completer"));
  // The completer is attached to the box by hand, so the box itself decides in keyPressEvent() and
  // offerCompletion() when the popup opens and with which prefix.
  completer_->setWidget(this);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setFilterMode(Qt::MatchStartsWith);
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
          &ScriptTextEdit::complete);
}

int ScriptTextEdit::gutterWidth() const {
  // Counts decimal digits by dividing: 1234 goes to 123, 12 and 1, which makes 4. At least three
  // digits are reserved below, so the text does not shift while a script grows from 1 to 999
  // lines.
  int digits = 1;
  for (int n = std::max(1, blockCount()); n >= 10; n /= 10) ++digits;
  // Room for the numbers and, left of them, a finding's mark.
  return 8 + fontMetrics().height() / 2 +
         fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3);
}

void ScriptTextEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect r = contentsRect();
  // The gutter lies in the left margin that setViewportMargins() keeps free, so its width must be
  // the same gutterWidth().
  gutter_->setGeometry(QRect(r.left(), r.top(), gutterWidth(), r.height()));
}

void ScriptTextEdit::updateGutter(const QRect& rect, int dy) {
  // A non-zero dy means the text scrolled, and the strip's pixels move along with it. Otherwise
  // just the band beside the changed text is painted again.
  if (dy != 0) {
    gutter_->scroll(0, dy);
  } else {
    gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  }
}

void ScriptTextEdit::paintGutter(QPaintEvent* event) {
  QPainter painter(gutter_);
  const QPalette& p = palette();
  painter.fillRect(event->rect(), p.color(QPalette::AlternateBase));
  // The worst finding of each line, for its mark.
  std::vector<int> worst(static_cast<std::size_t>(blockCount()) + 1, -1);
  // Findings belong to the text as it was checked, so after lines were deleted one may point past
  // the end. It is skipped here, which keeps the index into worst within range; slot 0 stays
  // unused because lines count from 1.
  for (const auto& d : diagnostics_) {
    if (d.range.line < 1 || d.range.line > blockCount()) continue;
    int& w = worst[static_cast<std::size_t>(d.range.line)];
    // Turns the severity round so that std::max keeps the worst, and 2 - w below turns it back. -1
    // stands for no finding, so severity values must not exceed 2.
    const int rank = 2 - static_cast<int>(d.severity);
    w = std::max(w, rank);
  }
  QTextBlock block = firstVisibleBlock();
  // contentOffset() brings in the scroll position, so top is where the first visible line really
  // appears in the strip.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int height = fontMetrics().height();
  const int mark = height / 2;
  while (block.isValid() && top <= event->rect().bottom()) {
    const int bottom = top + qRound(blockBoundingRect(block).height());
    // Lines above the area to be painted are passed over, but top still has to move on past them.
    if (block.isVisible() && bottom >= event->rect().top()) {
      const int line = block.blockNumber() + 1;
      painter.setPen(p.color(QPalette::PlaceholderText));
      painter.drawText(0, top, gutter_->width() - 4, height, Qt::AlignRight, QString::number(line));
      if (const int w = worst[static_cast<std::size_t>(line)]; w >= 0) {
        // A shape of its own for each severity, not only a colour: a disc for an error, a
        // triangle for a warning, a small square for a note.
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is switched off for the marks; the next round sets the pen again for its
        // number.
        painter.setPen(Qt::NoPen);
        const Severity severity = static_cast<Severity>(2 - w);
        painter.setBrush(SeverityColor(severity));
        // The mark is half as high as the text and centred on it: with a height of 16 it is 8 high
        // and starts 4 below the top.
        const QRectF box(2, top + (height - mark) / 2.0, mark, mark);
        if (severity == Severity::Error) {
          painter.drawEllipse(box);
        } else if (severity == Severity::Warning) {
          const QPointF corners[] = {QPointF(box.center().x(), box.top()), box.bottomRight(),
                                     box.bottomLeft()};
          painter.drawPolygon(corners, 3);
        } else {
          painter.drawRect(box.adjusted(1, 1, -1, -1));
        }
      }
    }
    block = block.next();
    top = bottom;
  }
}

int ScriptTextEdit::positionOf(int line, int column) const {
  const QTextBlock block = document()->findBlockByNumber(std::max(line, 1) - 1);
  // characterCount() includes the closing paragraph mark, so one less is the last position a
  // cursor may take.
  if (!block.isValid()) return std::max(0, document()->characterCount() - 1);
  const int within = std::clamp(column - 1, 0, static_cast<int>(block.text().size()));
  return block.position() + within;
}

void ScriptTextEdit::setDiagnostics(std::vector<Diagnostic> diagnostics) {
  diagnostics_ = std::move(diagnostics);
  showUnderlines();
  gutter_->update();
}

void ScriptTextEdit::showUnderlines() {
  QList<QTextEdit::ExtraSelection> selections;
  for (const auto& d : diagnostics_) {
    QTextEdit::ExtraSelection s;
    // Seen among other underlines: an error also tints its text, a note is dotted.
    s.format.setUnderlineStyle(d.severity == Severity::Note ? QTextCharFormat::DotLine
                                                            : QTextCharFormat::WaveUnderline);
    s.format.setUnderlineColor(SeverityColor(d.severity));
    if (d.severity == Severity::Error) {
      QColor tint = SeverityColor(d.severity);
      tint.setAlpha(48);
      s.format.setBackground(tint);
    }
    s.format.setToolTip(Describe(d));
    const int from = positionOf(d.range.line, d.range.column);
    // endColumn lies one past the finding. An empty range, say from 5 to 5, is widened to end at
    // 6, so that there is something to underline.
    int to = positionOf(d.range.line, std::max(d.range.endColumn, d.range.column + 1));
    // At the end of a line both columns are clamped to the same place; the extra step then takes
    // in the line break.
    if (to <= from) to = from + 1;
    s.cursor = QTextCursor(document());
    s.cursor.setPosition(from);
    // Without the cap, a finding at the very end of the text would ask for a position the document
    // does not have.
    s.cursor.setPosition(std::min(to, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    selections.push_back(s);
  }
  // Replaces the whole previous set, so an empty list of findings also clears the underlines.
  setExtraSelections(selections);
}

QString ScriptTextEdit::diagnosticsAt(int position) const {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid()) return {};
  const int line = block.blockNumber() + 1;
  const int column = position - block.position() + 1;
  QStringList out;
  for (const auto& d : diagnostics_) {
    if (d.range.line != line) continue;
    // The same widening as for the underline, so the tooltip answers where the line is drawn: a
    // range from 3 to 6 covers columns 3, 4 and 5.
    const int end = std::max(d.range.endColumn, d.range.column + 1);
    if (column >= d.range.column && column < end) out << Describe(d);
  }
  return out.join(QLatin1Char('\n'));
}

QString ScriptTextEdit::diagnosticsOfLine(int line) const {
  QStringList out;
  for (const auto& d : diagnostics_) {
    if (d.range.line == line) out << Describe(d);
  }
  return out.join(QLatin1Char('\n'));
}

bool ScriptTextEdit::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // Tooltip events for the text arrive through the viewport, whose coordinates are those
    // cursorForPosition() expects.
    const QString text = diagnosticsAt(cursorForPosition(help->pos()).position());
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), text, viewport());
    }
    return true;
  }
  return QPlainTextEdit::viewportEvent(event);
}

void ScriptTextEdit::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  // The base class goes first, so that the callback reads the new palette from the box.
  if (event->type() == QEvent::PaletteChange && paletteChanged) paletteChanged();
}

void ScriptTextEdit::goTo(int line, int column) {
  QTextCursor c = textCursor();
  c.setPosition(positionOf(line, column));
  setTextCursor(c);
  centerCursor();
  setFocus();
}

// Both ends are taken from range.line, so the replacement works within one line. If the end falls
// before the start, the text is inserted at the start and nothing is removed.
void ScriptTextEdit::replaceRange(const TextRange& range, const QString& replacement) {
  QTextCursor c(document());
  const int from = positionOf(range.line, range.column);
  const int to = positionOf(range.line, range.endColumn);
  c.setPosition(from);
  c.setPosition(std::max(from, to), QTextCursor::KeepAnchor);
  c.insertText(replacement);
  setTextCursor(c);
}

void ScriptTextEdit::setCommands(QStringList causes, QStringList conditions, QStringList effects) {
  causes_ = std::move(causes);
  conditions_ = std::move(conditions);
  effects_ = std::move(effects);
}

void ScriptTextEdit::keyPressEvent(QKeyEvent* event) {
  // With the popup open, these keys belong to it. Ignoring them hands them back to the completer,
  // which accepts or closes; otherwise Enter would break the line in the script.
  if (completer_->popup()->isVisible()) {
    switch (event->key()) {
      case Qt::Key_Enter:
      case Qt::Key_Return:
      case Qt::Key_Escape:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        event->ignore();
        return;
      default:
        break;
    }
  }
  const bool explicitly =
      event->key() == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier);
  // Ctrl+Space just asks for the list and is not passed on as typing. Keys without text, such as
  // the arrows, are passed on but open no list.
  if (!explicitly) QPlainTextEdit::keyPressEvent(event);
  if (explicitly || !event->text().isEmpty()) {
    offerCompletion();
  }
}

void ScriptTextEdit::offerCompletion() {
  const QTextCursor c = textCursor();
  const QString before = c.block().text().left(c.positionInBlock());
  QString typed = before;
  while (typed.startsWith(QLatin1Char(' '))) typed.remove(0, 1);
  offer_ = Offer::None;
  QStringList list;
  QString prefix;
  // A trigger line is offered from "(0:", "(1:" or "(5:" on, after leading blanks are dropped, and
  // until a blank is typed. The size test comes first because the characters are read by index.
  if (typed.size() >= 3 && typed[0] == QLatin1Char('(') && typed[2] == QLatin1Char(':') &&
      !typed.contains(QLatin1Char(' '))) {
    const QChar category = typed[1];
    if (category == QLatin1Char('0')) list = causes_;
    if (category == QLatin1Char('1')) list = conditions_;
    if (category == QLatin1Char('5')) list = effects_;
    prefix = typed;
    offer_ = Offer::Line;
  } else {
    const qsizetype open = before.lastIndexOf(QLatin1Char('['));
    // A name is being typed if the last "[" before the caret has no "]" and no blank after it. In
    // "{[pl" the prefix is "[pl".
    if (open >= 0 && before.indexOf(QLatin1Char(']'), open) < 0 &&
        !before.mid(open).contains(QLatin1Char(' ')) && names) {
      list = names();
      prefix = before.mid(open);
      offer_ = Offer::Name;
    }
  }
  // An unknown category such as "(7:" ends here with an empty list, and a popup left from the
  // previous key is closed.
  if (offer_ == Offer::None || list.isEmpty()) {
    offer_ = Offer::None;
    completer_->popup()->hide();
    return;
  }
  model_->setStringList(list);
  completer_->setCompletionPrefix(prefix);
  if (completer_->completionCount() == 0) {
    completer_->popup()->hide();
    return;
  }
  // The first entry is selected in advance, so that Enter takes it without an arrow key.
  completer_->popup()->setCurrentIndex(completer_->completionModel()->index(0, 0));
  QRect rect = cursorRect();
  rect.setWidth(std::min(viewport()->width(),
                         completer_->popup()->sizeHintForColumn(0) +
                             completer_->popup()->verticalScrollBar()->sizeHint().width()));
  completer_->complete(rect);
}

// The caret may have moved on since the popup opened, so the text before it is read anew. offer_
// tells whether the whole line start or just the part from "[" is replaced.
void ScriptTextEdit::complete(const QString& choice) {
  QTextCursor c = textCursor();
  const QString before = c.block().text().left(c.positionInBlock());
  if (offer_ == Offer::Line) {
    // As a double-click on the tree inserts it: indented by its category, a line of its own.
    const int indent = choice.startsWith(QStringLiteral("(1"))   ? 1
                       : choice.startsWith(QStringLiteral("(5")) ? 5
                                                                 : 0;
    // Selects from the caret back to the start of the line, so the typed part and its blanks go.
    // "(1:1" becomes the chosen line with one blank before it; text behind the caret moves to the
    // next line.
    c.setPosition(c.block().position(), QTextCursor::KeepAnchor);
    c.insertText(QString(indent, QLatin1Char(' ')) + choice + QLatin1Char('\n'));
  } else if (offer_ == Offer::Name) {
    const qsizetype open = before.lastIndexOf(QLatin1Char('['));
    c.setPosition(c.block().position() + static_cast<int>(open), QTextCursor::KeepAnchor);
    c.insertText(choice);
  }
  setTextCursor(c);
  offer_ = Offer::None;
}

}  // namespace wyrel::app
