/*
 * Colours a script line by line according to what each line is. highlightBlock asks KindOfLine for
 * the kind and paints the whole line in that kind's format; on causes, conditions and effects it
 * then lays the parameter format and the name format on top. A line is judged by its own text and
 * by whether it is the first, with no state carried between lines.
 */
#include "app/script_highlighter.h"

#include <QColor>
#include <QTextDocument>

#include "app/qt_text.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel::app {

LineKind KindOfLine(const QString& line, bool firstLine) {
  const std::string raw = FromQ(line);
  if (firstLine) return LineKind::Header;
  if (IsFooter(raw) || IsFooter(text::TrimBlanks(raw))) return LineKind::Footer;
  const std::string t = text::TrimBlanks(raw);
  // "(see below)" is commentary, while "(0 someone" looks like a trigger and goes on to the
  // reader.
  if (t.size() < 2 || t[0] != '(' || !text::IsDigit(t[1])) return LineKind::Commentary;
  const auto head = ReadTriggerLine(t);
  if (!head) return LineKind::Unreadable;
  switch (head->category) {
    case 0:
      // A cause must also pass its own reader; one that just the general reader accepts is shown
      // as unreadable.
      return ReadCauseScanLine(t) ? LineKind::Cause : LineKind::Unreadable;
    case 1:
      return LineKind::Condition;
    case 5:
      return LineKind::Effect;
    default:
      return LineKind::Unreadable;
  }
}

namespace {

// A colour of the hue that keeps to the text's side of the base: light on a dark base, dark on
// a light one.
QColor Tinted(const QPalette& palette, int hue) {
  // A base lightness of 30 gives a tint of lightness 175, a white base (255) one of 80.
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
  return QColor::fromHsl(hue, dark ? 170 : 200, dark ? 175 : 80);
}

// Between the text and the base colour: for what the runner never reads.
QColor Muted(const QPalette& palette) {
  // Three parts text to two parts base: black on white gives 255 * 2 / 5 = 102 per channel.
  const QColor a = palette.color(QPalette::Text), b = palette.color(QPalette::Base);
  return QColor((a.red() * 3 + b.red() * 2) / 5, (a.green() * 3 + b.green() * 2) / 5,
                (a.blue() * 3 + b.blue() * 2) / 5);
}

}  // namespace

ScriptHighlighter::ScriptHighlighter(QTextDocument* document, const QPalette& palette)
    : QSyntaxHighlighter(document), palette_(palette) {}

void ScriptHighlighter::setPalette(const QPalette& palette) {
  palette_ = palette;
  // Formats already applied keep the old colours until the blocks are run again.
  rehighlight();
}

QTextCharFormat ScriptHighlighter::formatFor(LineKind kind) const {
  QTextCharFormat f;
  switch (kind) {
    case LineKind::Header:
    case LineKind::Footer:
      f.setForeground(Tinted(palette_, 280));
      f.setFontWeight(QFont::Bold);
      break;
    case LineKind::Cause:
      f.setForeground(Tinted(palette_, 220));
      f.setFontWeight(QFont::Bold);
      break;
    case LineKind::Condition:
      f.setForeground(Tinted(palette_, 30));
      break;
    case LineKind::Effect:
      f.setForeground(Tinted(palette_, 130));
      break;
    case LineKind::Commentary:
      f.setForeground(Muted(palette_));
      f.setFontItalic(true);
      break;
    case LineKind::Unreadable:
      f.setForeground(Tinted(palette_, 0));
      f.setFontStrikeOut(true);
      break;
  }
  return f;
}

QTextCharFormat ScriptHighlighter::nameFormat(LineKind kind) const {
  QTextCharFormat f = formatFor(kind);
  f.setForeground(Tinted(palette_, 180));
  f.setFontWeight(QFont::Bold);
  return f;
}

QTextCharFormat ScriptHighlighter::parameterFormat(LineKind kind) const {
  QTextCharFormat f = formatFor(kind);
  f.setFontUnderline(true);
  // Set after the kind's format, so a parameter has the plain text colour but keeps the bold of a
  // cause line.
  f.setForeground(palette_.color(QPalette::Text));
  return f;
}

void ScriptHighlighter::highlightBlock(const QString& line) {
  const LineKind kind = KindOfLine(line, currentBlock().blockNumber() == 0);
  setFormat(0, static_cast<int>(line.size()), formatFor(kind));
  if (kind != LineKind::Cause && kind != LineKind::Condition && kind != LineKind::Effect) return;
  // {parameters}, from a "{" to the next "}", then [names] inside or outside them.
  const QTextCharFormat parameter = parameterFormat(kind);
  for (qsizetype open = line.indexOf(QLatin1Char('{')); open >= 0;) {
    const qsizetype close = line.indexOf(QLatin1Char('}'), open + 1);
    // An unclosed "{" ends the search and leaves the rest in the line's own format.
    if (close < 0) break;
    // Both braces are included: "{hello}" opening at 3 closes at 9, which makes 7 characters.
    setFormat(static_cast<int>(open), static_cast<int>(close - open + 1), parameter);
    open = line.indexOf(QLatin1Char('{'), close + 1);
  }
  const QTextCharFormat name = nameFormat(kind);
  for (qsizetype open = line.indexOf(QLatin1Char('[')); open >= 0;) {
    const qsizetype close = line.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0) break;
    const QString inner = line.mid(open + 1, close - open - 1);
    // Empty brackets and those holding a blank or another "[" are not treated as names.
    if (!inner.isEmpty() && !inner.contains(QLatin1Char(' ')) &&
        !inner.contains(QLatin1Char('['))) {
      QTextCharFormat f = name;
      // Reads back what the parameter pass has set, so that pass must come first for a name inside
      // a parameter to keep its underline.
      if (format(static_cast<int>(open)).fontUnderline()) f.setFontUnderline(true);
      setFormat(static_cast<int>(open), static_cast<int>(close - open + 1), f);
    }
    // Goes on just after the "[", not after the "]": in "[a [b]" the first try is rejected and
    // "[b]" is still found.
    open = line.indexOf(QLatin1Char('['), open + 1);
  }
}

}  // namespace wyrel::app
