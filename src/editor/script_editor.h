// The script editor without its window: the text box, its caret and changed flag, the caption,
// the current script file (held by the editor's file dialog) and the command tree's data, with
// the rules of New, Open, Save, Save As, closing and inserting a command. The window shows
// this state and calls these flows; the flows call `changed` after they altered what it shows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "editor/command_list.h"

namespace wyrel {

class Bot;
class FileDialog;

inline constexpr const char* kEditorCaption = "WyrelSpeak Script Editor";
inline constexpr const char* kScriptFilter = "WyrelSpeak Script (*.ws) | *.ws";

// The text of a new script in the editor: header, an empty line and the footer, each line
// ended by CR LF.
std::string NewScriptText();

class ScriptEditor {
 public:
  explicit ScriptEditor(FileDialog& scriptFileDialog) : scriptFileDialog(scriptFileDialog) {}

  // Its fileName is the current script's path ("" when there is none).
  FileDialog& scriptFileDialog;

  std::string scriptText = NewScriptText();
  // Characters before the caret.
  std::size_t caret = 0;
  std::string caption = kEditorCaption;
  bool scriptChanged = false;
  // The file the running script (the bot's scriptText) was last read from or saved to: what
  // the profile records, also after a New whose text was never saved.
  std::string runningFile;
  CommandTree commands;

  // The user changed the text box's content or typed into it.
  void userEdited(std::string text, std::size_t newCaret) {
    scriptText = std::move(text);
    caret = newCaret;
    scriptChanged = true;
  }

  std::function<void()> changed;
  void notify() const {
    if (changed) changed();
  }
};

// The editor's start: fills the command tree from the command list in the program folder.
void CreateScriptEditor(const Bot& bot, ScriptEditor& editor);

// A script read from a file: its lines joined by CR LF, without a break after the last.
std::string ScriptFromFile(const std::string& content);
// A script as written to a file: every piece between CR LF pairs as one line ended by CR LF.
std::string ScriptFileBytes(const std::string& scriptText);

// Reads the script at `path` into the editor and into the running script, makes it the current
// script and runs event 1. Nothing changes when the program does not see the file or cannot
// read it; false then.
bool LoadScriptFile(Bot& bot, ScriptEditor& editor, const std::string& path);

// The File menu of the editor.
void NewScript(ScriptEditor& editor);
void OpenScript(Bot& bot, ScriptEditor& editor);
void SaveScript(Bot& bot, ScriptEditor& editor);
void SaveScriptAs(Bot& bot, ScriptEditor& editor);

enum class EditorClose { Hide, Close, Stay };
// The close box or Exit: while the main window runs the editor only hides, after offering to
// save unsaved changes (Cancel keeps it open: Stay); at shutdown it closes without asking.
EditorClose CloseScriptEditor(Bot& bot, ScriptEditor& editor, bool mainWindowRunning);

// A double-click on a tree node: a command line (no children, starting with "(") is inserted
// at the caret on a line of its own, indented by its category digit; false when nothing was
// inserted.
bool InsertCommand(ScriptEditor& editor, const std::string& nodeText, bool hasChildren);

}  // namespace wyrel
