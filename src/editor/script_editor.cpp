/*
 * Carries out the editor's file and insert actions on a ScriptEditor, without any window. Loading
 * and opening meet in ReadIntoEditor, saving in WriteScript; both bring the editor, its dialog and
 * the bot's running script into step, call notify() and then run the script-loaded event. The file
 * access comes first in both, so that a failure leaves the running script alone.
 */
#include "editor/script_editor.h"

#include <algorithm>
#include <utility>

#include "bot/bot.h"
#include "bot/user_files.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "script/events.h"
#include "script/run_script.h"
#include "text/text.h"

namespace wyrel {

namespace {

constexpr const char* kOpenTitle = "Select a WyrelSpeak Script to Open";
constexpr const char* kSaveAsTitle = "Save WyrelSpeak Script As...";

std::string CaptionFor(const std::string& path) {
  return std::string(kEditorCaption) + " - [" + path + "]";
}

// Steps shared by loading and opening once the file is known to be there.
bool ReadIntoEditor(Bot& bot, ScriptEditor& editor, const std::string& path) {
  std::string content;
  // Nothing in the editor or the bot has been touched yet, so a failed read can simply return.
  if (!ReadUserFile(bot, path, content)) return false;
  std::string script = ScriptFromFile(content);
  editor.scriptFileDialog.fileName = path;
  editor.scriptFileDialog.fileTitle = files::FileNamePart(path);
  editor.scriptText = script;
  editor.caret = 0;
  editor.scriptChanged = false;
  editor.caption = CaptionFor(path);
  editor.runningFile = path;
  // The local text is moved away here, so the editor's copy has to be made before.
  bot.script.setScriptText(std::move(script));
  editor.notify();
  // Runs last, so that the script's triggers meet an editor and a bot that already hold the new
  // script.
  RunScript(bot, event::kScriptLoaded);
  return true;
}

void WriteScript(Bot& bot, ScriptEditor& editor) {
  FileDialog& dialog = editor.scriptFileDialog;
  // The comparison ignores case: "Door.WS" stays as it is, while "door" becomes "door.ws". The
  // title gets the same ending to stay in step with the name.
  if (text::ToLower(text::Right(dialog.fileName, 3)) != ".ws") {
    dialog.fileName += ".ws";
    dialog.fileTitle += ".ws";
  }
  const std::string script = editor.scriptText;
  if (!WriteUserFile(bot, dialog.fileName, ScriptFileBytes(script))) {
    // The running script and the changed flag stay as they were: nothing was saved.
    bot.shell->messageBox("The script could not be saved to " + dialog.fileName + ".",
                          BoxButtons::Ok, BoxIcon::Critical, "Save Script");
    return;
  }
  bot.script.setScriptText(script);
  editor.runningFile = dialog.fileName;
  editor.scriptChanged = false;
  editor.caption = CaptionFor(dialog.fileName);
  editor.notify();
  RunScript(bot, event::kScriptLoaded);
}

}  // namespace

std::string NewScriptText() {
  return "WSPK 01.00 Wyrel\r\n\r\n*Endtriggers* 9999 *Endtriggers*\r\n";
}

void CreateScriptEditor(const Bot& bot, ScriptEditor& editor) {
  editor.commands = ReadCommandList(bot);
  editor.notify();
}

std::string ScriptFromFile(const std::string& content) {
  return text::JoinCrLf(text::SplitFileLines(content));
}

// Adds the final line end that ScriptFromFile leaves out: "a\r\nb" is written as "a\r\nb\r\n".
std::string ScriptFileBytes(const std::string& scriptText) {
  std::string bytes;
  for (const std::string& line : text::SplitCrLf(scriptText)) bytes += line + "\r\n";
  return bytes;
}

bool LoadScriptFile(Bot& bot, ScriptEditor& editor, const std::string& path) {
  if (!UserFileExists(bot, path)) return false;
  return ReadIntoEditor(bot, editor, path);
}

// Touches only the editor: the bot goes on running its previous script, and runningFile still
// names that script's file.
void NewScript(ScriptEditor& editor) {
  editor.scriptFileDialog.fileName.clear();
  editor.scriptFileDialog.fileTitle.clear();
  editor.caption = kEditorCaption;
  // A change of the text box like any other: the new text counts as unsaved.
  editor.userEdited(NewScriptText(), 0);
  editor.notify();
}

void OpenScript(Bot& bot, ScriptEditor& editor) {
  OpenThroughDialog(bot, editor.scriptFileDialog, kOpenTitle,
                    [&](const std::string& path) { return ReadIntoEditor(bot, editor, path); });
}

namespace {

// The profile names its script by the dialog's path ("Script="): a script saved under another
// name leaves the profile with something to save, which the exit then asks about.
void MarkProfileWhenRenamed(Bot& bot, const ScriptEditor& editor, const std::string& before) {
  // WriteScript may have added ".ws" to the name, which counts as a rename too.
  const std::string& now = editor.scriptFileDialog.fileName;
  if (!now.empty() && now != before) bot.profile.profileChanged = true;
}

}  // namespace

void SaveScript(Bot& bot, ScriptEditor& editor) {
  // Copied before the dialog runs, because the save changes fileName in place.
  const std::string before = editor.scriptFileDialog.fileName;
  SaveThroughDialog(editor.scriptFileDialog, kSaveAsTitle, [&] { WriteScript(bot, editor); });
  MarkProfileWhenRenamed(bot, editor, before);
}

void SaveScriptAs(Bot& bot, ScriptEditor& editor) {
  const std::string before = editor.scriptFileDialog.fileName;
  SaveAsThroughDialog(editor.scriptFileDialog, kSaveAsTitle, [&] { WriteScript(bot, editor); });
  MarkProfileWhenRenamed(bot, editor, before);
}

EditorClose CloseScriptEditor(Bot& bot, ScriptEditor& editor, bool mainWindowRunning) {
  // At shutdown this comes before the check for changes, so no question is asked.
  if (!mainWindowRunning) return EditorClose::Close;
  if (!editor.scriptChanged) return EditorClose::Hide;
  const BoxAnswer answer =
      bot.shell->messageBox("Do you want to save any changes to your script?",
                            BoxButtons::YesNoCancel, BoxIcon::Question, "Save Script");
  if (answer == BoxAnswer::Cancel) return EditorClose::Stay;
  if (answer == BoxAnswer::Yes) SaveScript(bot, editor);
  return EditorClose::Hide;
}

bool InsertCommand(ScriptEditor& editor, const std::string& nodeText, bool hasChildren) {
  if (hasChildren || text::Left(nodeText, 1) != "(") return false;
  // The category digit gives the number of blanks: "(5:3) sit" is indented by five, a line
  // starting with "(0:" not at all. Without a digit there the indent is 0.
  const std::size_t indent =
      nodeText.size() >= 2 && text::IsDigit(nodeText[1]) ? std::size_t(nodeText[1] - '0') : 0;
  // The caret may lie beyond the text, and substr throws for a start past the end.
  const std::size_t at = std::min(editor.caret, editor.scriptText.size());
  std::string inserted = std::string(indent, ' ') + nodeText + "\r\n";
  std::string updated = editor.scriptText.substr(0, at) + inserted + editor.scriptText.substr(at);
  // The caret moves behind the inserted line, so that the next command follows it: from 30, "(5:3)
  // sit" takes 5 + 9 + 2 characters and leaves it at 46.
  editor.userEdited(std::move(updated), at + inserted.size());
  editor.notify();
  return true;
}

}  // namespace wyrel
