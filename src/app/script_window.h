// The script editor window: shows the editor's state (the script text, its caret, the caption,
// the command tree) and hands the user's actions to the editor's flows. Exists hidden or shown
// for the whole run, and hosts the bot's two timers.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/qt_file_dialog.h"
#include "editor/script_editor.h"

class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QThread;
class QTimer;
class QTreeWidget;

namespace wyrel {
class Bot;
}  // namespace wyrel

namespace wyrel::app {

class Prompter;
class ScriptHighlighter;
class ScriptTextEdit;

class frmWS : public QMainWindow {
  Q_OBJECT

 public:
  // Creates the window hidden, builds the command tree and plugs the timers into the bot.
  frmWS(Bot& bot, Prompter& prompter, QWidget* parent = nullptr);
  ~frmWS() override;

  void LoadScriptFile(const std::string& path);
  void mnuNew_Click();
  void mnuOpen_Click();
  void mnuSave_Click();
  void mnuSaveAs_Click();
  void tvwCmds_DblClick();
  // Edit > Go to Line: asks for a line number and puts the caret at its start.
  void goToLine();

  // Find (Ctrl+F), Find next (F3), Replace (Ctrl+H); the quick fix of the finding at the caret
  // or selected in the problems list.
  void showFind(bool replace);
  bool findNext();
  void replaceOne();
  int replaceAll();
  bool applyFix();
  // Checks the script now instead of a moment after the last change; for tests and screenshots
  // that wait for the findings.
  void checkNow();
  bool checking() const { return worker_ != nullptr || lintPending_; }

  ScriptEditor& editor() { return editor_; }
  QtFileDialog& scriptFileDialog() { return scriptFileDialog_; }

  // While set, closing the window only hides it.
  bool mainWindowRunning = false;
  // While the window asks whether to save before it closes: the question stands over it even when
  // another window is the active one (closed from the taskbar, or while the user works elsewhere).
  bool closing() const { return closing_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showEditorState();
  void takeUserEdit();
  void layoutControls();
  void showModified();
  void scheduleCheck();
  void startCheck();
  void showProblems();
  void filterCommands(const QString& filter);
  int problemsHeight() const;

  Bot& bot_;
  QtFileDialog scriptFileDialog_;
  ScriptEditor editor_;
  Prompter& prompter_;
  ScriptTextEdit* txtScript_;
  ScriptHighlighter* highlighter_;
  QTreeWidget* tvwCmds_;
  QLineEdit* txtCmdFilter_;
  QListWidget* lstProblems_;
  QLabel* lblModified_;
  QDialog* findDialog_ = nullptr;
  QLineEdit* txtFind_ = nullptr;
  QLineEdit* txtReplace_ = nullptr;
  QTimer* lintTimer_;
  QThread* worker_ = nullptr;
  bool lintPending_ = false;
  bool showing_ = false;
  bool closing_ = false;
};

}  // namespace wyrel::app
