/*
 * Checks how script text moves between the editor, a file and the running bot, with scripted
 * answers given to the file dialog. The editor holds the typed text, caret, caption and change
 * flag, the dialog holds the current file name and title, and the bot holds the script that runs.
 * A load or a successful save brings the three together and runs event one, which shows up as a
 * call in the recording handlers. A test queues the dialog's answer with choose or cancel before
 * the call that asks for it, while files are really written to and read from the test bot's
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doubles.h"
#include "editor/script_editor.h"
#include "scripted_dialog.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;

// The (0:0) block has one effect, so each run of event one leaves exactly one recorded call. The
// text ends in CR LF, which loading drops and saving keeps in the running script, so load tests
// compare without the last two characters and save tests compare with the whole.
const std::string kRunning =
    "WSPK 01.00 Wyrel\r\n(0:0) When the script has been loaded or saved,\r\n"
    "     (5:2) show the message {started}.\r\n*Endtriggers* 9999 *Endtriggers*\r\n";
// The recorded form has the effect number first and then the line without the five spaces of
// indentation it has in the script.
const std::string kStarted = "E 2 (5:2) show the message {started}.";

class ScriptEditorTest : public ::testing::Test {
 protected:
  ScriptEditorTest() { t.bot.handlers = &handlers; }

  std::string at(const std::string& name) const { return (t.folder.path() / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    return t.folder.write(name, bytes).string();
  }

  test::TestBot t;
  test::RecordingHandlers handlers;
  test::ScriptedDialog dialog;
  // Built from dialog, so it must stay declared after it: members are initialized in the order of
  // declaration.
  ScriptEditor editor{dialog};
};

TEST_F(ScriptEditorTest, StartsWithTheNewScriptTextUnchanged) {
  EXPECT_EQ(editor.scriptText, "WSPK 01.00 Wyrel\r\n\r\n*Endtriggers* 9999 *Endtriggers*\r\n");
  EXPECT_EQ(editor.caption, "WyrelSpeak Script Editor");
  EXPECT_FALSE(editor.scriptChanged);
}

// Caret and change flag are first set to values a load must reset, otherwise the checks for 0 and
// false would pass without any work done. The path is given directly, yet the dialog's file name
// and title must follow it, because a later plain save takes its target from there.
TEST_F(ScriptEditorTest, LoadScriptFileMakesTheFileTheRunningScriptAndRunsEventOne) {
  const std::string path = write("bot.ws", kRunning);
  editor.caret = 12;
  editor.scriptChanged = true;
  ASSERT_TRUE(LoadScriptFile(t.bot, editor, path));

  const std::string text = kRunning.substr(0, kRunning.size() - 2);
  EXPECT_EQ(editor.scriptText, text);
  EXPECT_EQ(t.bot.script.scriptText(), text);
  EXPECT_EQ(editor.caret, 0u);
  EXPECT_FALSE(editor.scriptChanged);
  EXPECT_EQ(dialog.fileName, path);
  EXPECT_EQ(dialog.fileTitle, "bot.ws");
  EXPECT_EQ(editor.caption, "WyrelSpeak Script Editor - [" + path + "]");
  EXPECT_EQ(handlers.calls, std::vector<std::string>{kStarted});
}

// CR LF, a lone LF and a lone CR each end a line, and the lines are joined again with CR LF. Only
// one final line end is dropped: "a\r\n\r\n" is the lines "a" and "", which join to "a\r\n". Bytes
// above 127 pass through unchanged.
TEST_F(ScriptEditorTest, ScriptFilesAreReadLineByLine) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"a\r\nb\r\n", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"a\nb\rc\r\n", "a\r\nb\r\nc"},
      {"a\r\n\r\n", "a\r\n"},
      {"", ""},
      {"\r\n", ""},
      {"\xe9t\xe9\r\n", "\xe9t\xe9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ScriptFromFile(c.bytes), c.text);
  }
}

TEST_F(ScriptEditorTest, LoadScriptFileOfAMissingFileChangesNothing) {
  const std::string before = editor.scriptText;
  // at("") is the folder itself with a trailing separator, so the three paths are an empty one, a
  // missing file and a directory.
  for (const std::string& path : {std::string(), at("gone.ws"), at("")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(LoadScriptFile(t.bot, editor, path));
  }
  // A directory whose name looks like a script must be refused too, so a test of mere existence
  // would not be enough.
  fs::create_directories(t.folder.path() / "folder.ws");
  EXPECT_FALSE(LoadScriptFile(t.bot, editor, at("folder.ws")));
  EXPECT_EQ(editor.scriptText, before);
  EXPECT_EQ(dialog.fileName, "");
  EXPECT_TRUE(handlers.calls.empty());
}

// The name on disk differs in case, and the dialog keeps the spelling that was asked for, not the
// one found.
TEST_F(ScriptEditorTest, LoadScriptFileFindsTheFileInOtherCapitals) {
  write("Bot.WS", kRunning);
  ASSERT_TRUE(LoadScriptFile(t.bot, editor, at("bot.ws")));
  EXPECT_EQ(dialog.fileName, at("bot.ws"));
  EXPECT_EQ(handlers.calls.size(), 1u);
}

// Saving adds one line end and loading removes one, so the two cancel out whether or not the text
// ends in a line break. The empty text, for example, is written as "\r\n" and read back as "".
TEST_F(ScriptEditorTest, ASavedScriptOpensAgainAsTheSameText) {
  const std::string texts[] = {
      "WSPK 01.00 Wyrel\r\n(0:0) x\r\n*Endtriggers* 9999 *Endtriggers*\r\n",
      "WSPK 01.00 Wyrel\r\n(0:0) x\r\n*Endtriggers* 9999 *Endtriggers*",
      "",
      "\r\n\r\n",
      "one line",
  };
  int n = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string name = "round" + std::to_string(n++) + ".ws";
    editor.userEdited(text, 0);
    dialog.choose(at(name));
    SaveScriptAs(t.bot, editor);
    EXPECT_FALSE(editor.scriptChanged);

    // Replaces the text, so that the comparison below can succeed only if the open really brought
    // the saved text back.
    editor.userEdited("something else", 0);
    dialog.choose(at(name));
    OpenScript(t.bot, editor);
    EXPECT_EQ(editor.scriptText, text);
    EXPECT_EQ(t.bot.script.scriptText(), text);
    EXPECT_FALSE(editor.scriptChanged);
  }
}

// Splitting "a\r\nb\r\n" at its line breaks gives "a", "b" and an empty last piece. That last
// piece is written as a line too, hence the extra CR LF in the file, which the loader drops again.
TEST_F(ScriptEditorTest, SaveWritesEveryPieceAsALineEndedByCrLf) {
  editor.userEdited("a\r\nb\r\n", 0);
  dialog.choose(at("s.ws"));
  SaveScriptAs(t.bot, editor);
  EXPECT_EQ(t.folder.read("s.ws"), "a\r\nb\r\n\r\n");
  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(dialog.requests[0].kind, FileDialog::Kind::Save);
  EXPECT_EQ(dialog.requests[0].title, "Save WyrelSpeak Script As...");
}

// The comparison with ".ws" ignores case, so "caps.WS" stays as it is. Another extension is not
// replaced, and "w" covers a name shorter than the extension. File name, title, caption and the
// file on disk must all agree on the completed name.
TEST_F(ScriptEditorTest, SavingAppendsTheExtensionUnlessTheNameEndsWithIt) {
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {{"bot", "bot.ws"}, {"caps.WS", "caps.WS"}, {"bot.txt", "bot.txt.ws"}, {"w", "w.ws"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    dialog.choose(at(c.chosen));
    SaveScriptAs(t.bot, editor);
    EXPECT_EQ(dialog.fileName, at(c.written));
    EXPECT_EQ(dialog.fileTitle, c.written);
    EXPECT_EQ(editor.caption, "WyrelSpeak Script Editor - [" + at(c.written) + "]");
    EXPECT_TRUE(fs::exists(t.folder.path() / c.written));
  }
}

// Typing touches only the editor. The save hands the editor's text to the bot as it stands, final
// CR LF included, and then runs event one.
TEST_F(ScriptEditorTest, EditingChangesTheRunningScriptOnlyWhenSaved) {
  t.bot.script.setScriptText("old");
  dialog.choose(at("bot.ws"));
  editor.userEdited(kRunning, 0);
  EXPECT_EQ(t.bot.script.scriptText(), "old");
  EXPECT_TRUE(handlers.calls.empty());

  SaveScriptAs(t.bot, editor);
  EXPECT_EQ(t.bot.script.scriptText(), kRunning);
  EXPECT_EQ(handlers.calls, std::vector<std::string>{kStarted});
}

TEST_F(ScriptEditorTest, ANewNameForTheScriptLeavesTheProfileToBeSaved) {
  // The profile's "Script=" line follows the editor's file; the exit must ask about it.
  const struct {
    const char* first;   // saved before, "" for none
    const char* chosen;  // the Save As answer, nullptr for a cancel
    bool changed;
  } cases[] = {
      {"", "first", true},      {"a.ws", "b.ws", true}, {"a.ws", "a.ws", false},
      {"a.ws", nullptr, false}, {"", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " -> " + (c.chosen ? c.chosen : "(cancel)"));
    // The fixture is shared by all rows, so the name left by the row before has to go first.
    dialog.fileName.clear();
    if (*c.first) {
      dialog.choose(at(c.first));
      SaveScriptAs(t.bot, editor);
    }
    // The preparing save may itself have given the script a new name and set this flag, so it is
    // cleared just before the save under test.
    t.bot.profile.profileChanged = false;
    if (c.chosen) {
      dialog.choose(at(c.chosen));
    } else {
      dialog.cancel();
    }
    SaveScriptAs(t.bot, editor);
    EXPECT_EQ(t.bot.profile.profileChanged, c.changed);
  }
  // A plain save to the same file changes nothing in the profile.
  t.bot.profile.profileChanged = false;
  SaveScript(t.bot, editor);
  EXPECT_FALSE(t.bot.profile.profileChanged);
}

// No answer is queued for the first save, which counts as a cancel and sets saveFailed. That flag
// must not block the next save: still without a file name, it asks again, which makes two
// requests.
TEST_F(ScriptEditorTest, SaveWithoutAFileShowsSaveAsEvenAfterACancel) {
  SaveScript(t.bot, editor);
  EXPECT_TRUE(dialog.saveFailed);
  dialog.choose(at("later"));
  SaveScript(t.bot, editor);
  EXPECT_EQ(dialog.requests.size(), 2u);
  EXPECT_TRUE(fs::exists(t.folder.path() / "later.ws"));
}

// The cancelled Save As neither writes the file nor forgets its name. The plain save that follows
// writes to current.ws without asking, so the request count stays at two.
TEST_F(ScriptEditorTest, SaveAfterACancelledSaveAsWritesTheCurrentFile) {
  dialog.choose(at("current.ws"));
  SaveScriptAs(t.bot, editor);
  editor.userEdited("changed", 0);
  dialog.cancel();
  SaveScriptAs(t.bot, editor);
  EXPECT_NE(t.folder.read("current.ws"), "changed\r\n");
  EXPECT_TRUE(editor.scriptChanged);

  SaveScript(t.bot, editor);
  EXPECT_EQ(dialog.requests.size(), 2u);
  EXPECT_EQ(t.folder.read("current.ws"), "changed\r\n");
  EXPECT_FALSE(editor.scriptChanged);
}

// The folder in the chosen path does not exist, so the write fails. The running script may change
// only after the file is written; here it stays "running", event one does not run, and the change
// flag stays set so that the text still counts as unsaved.
TEST_F(ScriptEditorTest, AScriptThatCannotBeWrittenIsReportedAndKeepsEverything) {
  t.bot.script.setScriptText("running");
  editor.userEdited("typed", 0);
  dialog.choose(at("no-such-folder/s"));
  SaveScriptAs(t.bot, editor);
  EXPECT_TRUE(editor.scriptChanged);
  EXPECT_EQ(t.bot.script.scriptText(), "running");
  EXPECT_TRUE(handlers.calls.empty());
  ASSERT_EQ(t.shell.boxes.size(), 1u);
  EXPECT_EQ(t.shell.boxes[0].icon, BoxIcon::Critical);
  EXPECT_EQ(t.shell.boxes[0].title, "Save Script");
  EXPECT_FALSE(t.logs.empty());
}

// Covers both ways to end up without a file: a cancel, then a chosen name that does not exist. The
// second open must ask again although openFailed is set, and the file name must still be the
// former one, or a later plain save would go to the wrong file.
TEST_F(ScriptEditorTest, OpenThatFindsNoFileChangesNothing) {
  dialog.fileName = at("current.ws");
  dialog.fileTitle = "current.ws";
  editor.userEdited("typed", 3);

  dialog.cancel();
  OpenScript(t.bot, editor);
  EXPECT_TRUE(dialog.openFailed);
  dialog.choose(at("missing.ws"));
  OpenScript(t.bot, editor);

  ASSERT_EQ(dialog.requests.size(), 2u);
  EXPECT_EQ(dialog.requests[1].kind, FileDialog::Kind::Open);
  EXPECT_EQ(dialog.requests[1].title, "Select a WyrelSpeak Script to Open");
  EXPECT_EQ(dialog.fileName, at("current.ws"));
  EXPECT_EQ(dialog.fileTitle, "current.ws");
  EXPECT_EQ(editor.scriptText, "typed");
  EXPECT_TRUE(editor.scriptChanged);
  EXPECT_TRUE(handlers.calls.empty());
}

TEST_F(ScriptEditorTest, OpenMakesTheFileTheRunningScriptAndRunsEventOne) {
  const std::string path = write("bot.ws", kRunning);
  dialog.choose(path);
  OpenScript(t.bot, editor);
  EXPECT_EQ(editor.caption, "WyrelSpeak Script Editor - [" + path + "]");
  EXPECT_EQ(handlers.calls, std::vector<std::string>{kStarted});
}

// New resets the editor and forgets the file name, so the next plain save has to ask for one. It
// takes no bot at all, and the old script goes on running until something is saved or loaded.
TEST_F(ScriptEditorTest, NewEmptiesTheFileAndCountsAsAChange) {
  t.bot.script.setScriptText("running");
  dialog.fileName = "s.ws";
  dialog.fileTitle = "s.ws";
  editor.caption = "WyrelSpeak Script Editor - [s.ws]";
  NewScript(editor);
  EXPECT_EQ(dialog.fileName, "");
  EXPECT_EQ(dialog.fileTitle, "");
  EXPECT_EQ(editor.caption, "WyrelSpeak Script Editor");
  EXPECT_EQ(editor.scriptText, "WSPK 01.00 Wyrel\r\n\r\n*Endtriggers* 9999 *Endtriggers*\r\n");
  EXPECT_TRUE(editor.scriptChanged);
  EXPECT_EQ(t.bot.script.scriptText(), "running");
}

TEST_F(ScriptEditorTest, ClosingWhileTheMainWindowRunsOffersToSaveAndHides) {
  NewScript(editor);
  // No answer is queued for this box; the outcome is the one for No: the editor hides and the
  // change flag stays set.
  EXPECT_EQ(CloseScriptEditor(t.bot, editor, true), EditorClose::Hide);
  ASSERT_EQ(t.shell.boxes.size(), 1u);
  EXPECT_EQ(t.shell.boxes[0].text, "Do you want to save any changes to your script?");
  EXPECT_EQ(t.shell.boxes[0].buttons, BoxButtons::YesNoCancel);
  EXPECT_EQ(t.shell.boxes[0].title, "Save Script");
  EXPECT_TRUE(editor.scriptChanged);

  // Cancel keeps the editor open, the changes as they are.
  t.shell.answers.push_back(BoxAnswer::Cancel);
  EXPECT_EQ(CloseScriptEditor(t.bot, editor, true), EditorClose::Stay);
  EXPECT_TRUE(editor.scriptChanged);
  // Takes the cancelled question out again, so the counts below stand for the first question and
  // the one answered with Yes.
  t.shell.boxes.erase(t.shell.boxes.begin() + 1);

  // No leaves the changes unsaved, so the question comes again.
  dialog.choose(at("asked"));
  t.shell.answers.push_back(BoxAnswer::Yes);
  EXPECT_EQ(CloseScriptEditor(t.bot, editor, true), EditorClose::Hide);
  EXPECT_EQ(t.shell.boxes.size(), 2u);
  EXPECT_FALSE(editor.scriptChanged);
  EXPECT_TRUE(fs::exists(t.folder.path() / "asked.ws"));

  // The save has cleared the change flag, so this close asks nothing and the box count stays at
  // two.
  EXPECT_EQ(CloseScriptEditor(t.bot, editor, true), EditorClose::Hide);
  EXPECT_EQ(t.shell.boxes.size(), 2u);
}

// The last argument tells whether the main window is still running. With false the answer is Close
// instead of Hide, and the unsaved text raises no question.
TEST_F(ScriptEditorTest, ClosingAtShutdownAsksNothing) {
  editor.userEdited("unsaved", 0);
  EXPECT_EQ(CloseScriptEditor(t.bot, editor, false), EditorClose::Close);
  EXPECT_TRUE(t.shell.boxes.empty());
}

// Categories 0, 1 and 5 get zero, one and five spaces, and a CR LF follows the command. The caret
// ends up behind the inserted text: in the first row 2 + 34 + 2 = 38. A caret past the end is
// pulled back to it, so 99 in "abcd" counts as 4 and ends at 4 + 5 + 20 + 2 = 31.
TEST_F(ScriptEditorTest, ACommandIsInsertedAtTheCaretIndentedByItsCategory) {
  const struct {
    const char* node;
    std::size_t caret;
    const char* text;
    std::size_t caretAfter;
  } cases[] = {
      {"(0:3) When someone says something,", 2, "ab(0:3) When someone says something,\r\ncd", 38},
      {"(1:6) and the message contains {text},", 4,
       "abcd (1:6) and the message contains {text},\r\n", 45},
      {"(5:8) say {message}.", 0, "     (5:8) say {message}.\r\nabcd", 27},
      {"(5:8) say {message}.", 99, "abcd     (5:8) say {message}.\r\n", 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    editor.scriptText = "abcd";
    editor.caret = c.caret;
    editor.scriptChanged = false;
    ASSERT_TRUE(InsertCommand(editor, c.node, false));
    EXPECT_EQ(editor.scriptText, c.text);
    EXPECT_EQ(editor.caret, c.caretAfter);
    EXPECT_TRUE(editor.scriptChanged);
  }
}

// The last argument marks a root node, which is refused even when its text looks like a command.
// Other nodes need a parenthesis in their text, and a refusal leaves the script as it was.
TEST_F(ScriptEditorTest, RootNodesAndOtherTextInsertNothing) {
  editor.scriptText = "abcd";
  EXPECT_FALSE(InsertCommand(editor, "Causes", true));
  EXPECT_FALSE(InsertCommand(editor, "(0:0) with children", true));
  EXPECT_FALSE(InsertCommand(editor, "no parenthesis", false));
  EXPECT_FALSE(InsertCommand(editor, "", false));
  EXPECT_EQ(editor.scriptText, "abcd");
}

}  // namespace
}  // namespace wyrel
