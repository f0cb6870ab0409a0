// The script editor window: shows the editor's state (the script text, its caret, the caption,
// the command tree) and hands the user's actions to the editor's flows. Exists hidden or shown
// for the whole run, and hosts the bot's two timers.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "app/qt_file_dialog.h"
#include "editor/script_editor.h"

class QPlainTextEdit;
class QTreeWidget;

namespace wyrel {
class Bot;
class Timer;
namespace qt {
class QtTimer;
}
}  // namespace wyrel

namespace wyrel::app {

class Prompter;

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

  ScriptEditor& editor() { return editor_; }
  QtFileDialog& scriptFileDialog() { return scriptFileDialog_; }

  // While set, closing the window only hides it.
  bool mainWindowRunning = false;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showEditorState();
  void takeUserEdit();
  void layoutControls();

  Bot& bot_;
  QtFileDialog scriptFileDialog_;
  ScriptEditor editor_;
  QPlainTextEdit* txtScript_;
  QTreeWidget* tvwCmds_;
  bool showing_ = false;
  std::unique_ptr<qt::QtTimer> tmrScript_;
  std::unique_ptr<qt::QtTimer> tmrMove_;
  Timer* previousScriptTimer_ = nullptr;
  Timer* previousMoveTimer_ = nullptr;
};

}  // namespace wyrel::app
