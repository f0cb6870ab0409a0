// The script editor's colours: each line by what the runner makes of it (cause, condition,
// effect, header or footer, commentary, a line that looks like a trigger line but cannot be
// read), with [names] and {parameters} marked inside. Colours come from the widget's palette,
// so that a dark theme stays readable.
#pragma once

#include <QPalette>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace wyrel::app {

enum class LineKind { Header, Footer, Cause, Condition, Effect, Commentary, Unreadable };

// How the runner reads one line of the box (block 0 is the header's place).
LineKind KindOfLine(const QString& line, bool firstLine);

class ScriptHighlighter : public QSyntaxHighlighter {
 public:
  ScriptHighlighter(QTextDocument* document, const QPalette& palette);
  // Colours follow a palette change (a theme switch) at once.
  void setPalette(const QPalette& palette);
  QTextCharFormat formatFor(LineKind kind) const;
  QTextCharFormat nameFormat(LineKind kind) const;
  QTextCharFormat parameterFormat(LineKind kind) const;

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QPalette palette_;
};

}  // namespace wyrel::app
