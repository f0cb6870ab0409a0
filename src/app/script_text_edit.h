// The script editor's text box: a plain text box with line numbers in a gutter, the script
// checker's findings as underlines and gutter marks with their message as tooltip, and
// completion of trigger lines from the command list and of [names].
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <functional>
#include <vector>

#include "lint/lint.h"

class QCompleter;
class QStringListModel;

namespace wyrel::app {

// The colour of a finding of this severity, in the text, the gutter and the problems list.
QColor SeverityColor(Severity s);

class ScriptTextEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit ScriptTextEdit(QWidget* parent = nullptr);

  // The findings of the text as it stood when they were made; shown until the next ones.
  void setDiagnostics(std::vector<Diagnostic> diagnostics);
  const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
  // The messages of the findings at a position of the document; empty where there are none.
  QString diagnosticsAt(int position) const;
  QString diagnosticsOfLine(int line) const;  // line from 1

  // What completion offers: the command list's lines by category ("(0:", "(1:", "(5:"), and the
  // [names] (built-in and the script's).
  void setCommands(QStringList causes, QStringList conditions, QStringList effects);
  std::function<QStringList()> names;
  // Called after the palette changed (a theme switch), for the colours that follow it.
  std::function<void()> paletteChanged;
  QCompleter* completer() const { return completer_; }

  // Moves the caret to line and column (both from 1) and shows it.
  void goTo(int line, int column);
  // Replaces a range of the text (one undo step).
  void replaceRange(const TextRange& range, const QString& replacement);

  int gutterWidth() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class Gutter;
  void paintGutter(QPaintEvent* event);
  void updateGutter(const QRect& rect, int dy);
  void showUnderlines();
  void offerCompletion();
  void complete(const QString& choice);
  int positionOf(int line, int column) const;

  QWidget* gutter_;
  std::vector<Diagnostic> diagnostics_;
  QStringList causes_, conditions_, effects_;
  QCompleter* completer_;
  QStringListModel* model_;
  enum class Offer { None, Line, Name } offer_ = Offer::None;
};

}  // namespace wyrel::app
