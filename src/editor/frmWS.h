// The script editor window: the script text, the command tree from "wslist.ws", the script
// files, and the two timers of the bot. Exists hidden or shown for the whole run.
#pragma once

#include <QMainWindow>
#include <string>

#include "app/clsCD.h"

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;

namespace wyrel {
class Bot;
}

namespace wyrel::app {

class Prompter;

inline constexpr const char* kEditorCaption = "WyrelSpeak Script Editor";
inline constexpr const char* kNewScriptText =
    "WSPK 01.00 Wyrel\r\n\r\n*Endtriggers* 9999 *Endtriggers*\r\n";

class frmWS : public QMainWindow {
  Q_OBJECT

 public:
  frmWS(Bot& bot, Prompter& prompter, QWidget* parent = nullptr);

  // Reads the script file into the editor and the running script, then runs event 1.
  void LoadScriptFile(const std::string& path);

  void mnuNew_Click();
  void mnuOpen_Click();
  void mnuSave_Click();
  void mnuSaveAs_Click();
  void tvwCmds_DblClick();

  // The text box's content with CR LF line ends, and its replacement (counts as a change).
  std::string scriptBoxText() const;
  void setScriptBoxText(const std::string& text);
  // Caption with " - [path]" when a path is given.
  void setFileCaption(const std::string& path);

  bool scriptChanged = false;
  // While set, closing the window only hides it.
  bool mainWindowRunning = false;
  clsCD scriptFileDialog;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildCommandTree();
  void takeFileIntoEditor(const std::string& path, const std::string& text);
  void layoutControls();

  Bot& bot_;
  Prompter& prompter_;
  QPlainTextEdit* txtScript_;
  QTreeWidget* tvwCmds_;
  QTimer* tmrScript_;
  QTimer* tmrMove_;
};

}  // namespace wyrel::app
