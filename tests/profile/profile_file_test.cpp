/*
 * Tests how a bot's profile is saved to a .twm file, read back, opened, and reset. Each test works
 * in a temporary folder and scripts the answer of the file dialog before calling the save or open
 * function, then checks the file's bytes, the profile's fields, the dialog's file name and the
 * window caption. A Script= line reaches further: it loads the script through the editor into the
 * bot, whose start event runs at once, and the recorded handler calls show whether that happened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "doubles.h"
#include "editor/script_editor.h"
#include "profile/profile_file.h"
#include "scripted_dialog.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;

// One trigger on the start event (0:0) with one effect (5:2). Loading it makes exactly one handler
// call, so an empty call list means that no script was loaded.
constexpr const char* kScript =
    "WSPK 01.00 Wyrel\r\n(0:0) When the script has been loaded or saved,\r\n"
    "     (5:2) show the message {loaded}.\r\n*Endtriggers* 9999 *Endtriggers*\r\n";

// The members depend on their order: the editor is built from scriptDialog, and files from
// profileDialog and the editor, so those have to be declared first. The editor and the tests share
// scriptDialog, which is how a test sees the script file now chosen.
class ProfileFileTest : public ::testing::Test {
 protected:
  ProfileFileTest() { t.bot.handlers = &handlers; }

  // Only builds the path; the file need not exist.
  std::string at(const std::string& name) const { return (t.folder.path() / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    return t.folder.write(name, bytes).string();
  }
  std::string read(const std::string& name) const { return t.folder.read(name); }

  test::TestBot t;
  test::RecordingHandlers handlers;
  test::ScriptedDialog profileDialog;
  test::ScriptedDialog scriptDialog;
  ScriptEditor editor{scriptDialog};
  ProfileFiles files{profileDialog, editor};
};

// The game server the user chose goes with the profile under a key older readers skip, and
// only when there is one: a profile without a choice is written as before.
// The editor's New, closed without saving, leaves the bot running the script it had: the
// profile saved then still names that file.
TEST_F(ProfileFileTest, AnEditorNewNeverSavedKeepsTheRunningScriptInTheProfile) {
  // The bot and the editor each know of a script. NewScript empties the editor's side, as the
  // empty dialog name shows, so the Script= line saved below can only come from what the bot is
  // running.
  const std::string script = write("bot.ws", kScript);
  LoadScriptFile(t.bot, editor, script);
  NewScript(editor);
  EXPECT_EQ(scriptDialog.fileName, "");
  profileDialog.choose(at("after-new"));
  SaveProfileAs(t.bot, files);
  EXPECT_NE(read("after-new.twm").find("\r\nScript=" + script + "\r\n"), std::string::npos)
      << read("after-new.twm");
  // A new profile starts without one.
  NewProfile(t.bot, files);
  profileDialog.choose(at("fresh"));
  SaveProfileAs(t.bot, files);
  EXPECT_NE(read("fresh.twm").find("\r\nScript=\r\n"), std::string::npos);
}

TEST_F(ProfileFileTest, TheChosenServerAddressIsKeptUnderAKeyOfItsOwn) {
  // A reference to the bot's own profile, so the changes below are what the save writes.
  BotProfile& p = t.bot.profile;
  p.port = 28294;
  profileDialog.choose(at("plain"));
  SaveProfileAs(t.bot, files);
  EXPECT_EQ(read("plain.twm").find("Address="), std::string::npos);

  p.address = "127.0.0.1";
  profileDialog.choose(at("chosen"));
  SaveProfileAs(t.bot, files);
  // Pins the place too: Address is the last key of [General], right after Script and before the
  // blank line that ends the section.
  EXPECT_NE(read("chosen.twm").find("\r\nPort=28294\r\nScript=\r\nAddress=127.0.0.1\r\n\r\n"),
            std::string::npos)
      << read("chosen.twm");

  // Cleared so that the values checked after loading can only have come from the file.
  p.address.clear();
  p.port = 0;
  ASSERT_TRUE(LoadProfile(t.bot, files, at("chosen.twm")));
  EXPECT_EQ(p.address, "127.0.0.1");
  EXPECT_EQ(p.port, 28294);
  NewProfile(t.bot, files);
  EXPECT_EQ(p.address, "");
}

TEST_F(ProfileFileTest, SavedProfileReadsBackWithEveryFieldAndTheIgnoreListInOrder) {
  const std::string client = write("Furcadia.exe", "");
  const std::string character = write("bot.ini", "");
  const std::string script = write("bot.ws", kScript);
  BotProfile& p = t.bot.profile;
  p.setFurcadiaClient(client);
  p.setFurcadiaCharacter(character);
  // The separators "|" and "," inside a value must pass through unchanged, here and in maps.
  p.owners = "First|Owner, Second";
  p.maps = "Allegria|Island, Vinca";
  // Ignores are written one to a line without a key, so the hard entries are an empty one and one
  // that looks like a key line. Both must come back as entries, in their places.
  p.ignores = {"Some Pest", "", "Other|Pest", "port=80"};
  p.logo = true;
  p.connectClient = 1;
  p.closeClient = 0;
  // The port is a signed 16-bit number, and a negative one is written and read like any other.
  p.port = -6000;
  p.profileChanged = true;
  // Naming the file in the editor's dialog is enough for the save to write it; the script has not
  // been loaded here.
  scriptDialog.fileName = script;

  profileDialog.choose(at("mybot"));
  SaveProfileAs(t.bot, files);

  EXPECT_EQ(profileDialog.fileName, at("mybot.twm"));
  EXPECT_EQ(profileDialog.fileTitle, "mybot.twm");
  EXPECT_FALSE(p.profileChanged);
  EXPECT_EQ(files.caption, "Tesrin Wyrel 0.9.23 - [" + at("mybot.twm") + "]");
  // Compares the whole file, so the order of the keys, the CRLF line ends and the spelling of
  // values are all fixed: Logo is a word, while ConnectClient and CloseClient are numbers.
  EXPECT_EQ(read("mybot.twm"),
            "[General]\r\nFurcadiaClient=" + client + "\r\nFurcadiaCharacter=" + character +
                "\r\nOwners=First|Owner, Second\r\nMaps=Allegria|Island, Vinca\r\n"
                "ConnectClient=1\r\nCloseClient=0\r\nLogo=True\r\nPort=-6000\r\nScript=" +
                script + "\r\n\r\n[Ignores]\r\nSome Pest\r\n\r\nOther|Pest\r\nport=80\r\n");

  // A second bot with its own dialogs and editor, so nothing left over from the save can make the
  // checks pass.
  test::TestBot other;
  test::RecordingHandlers otherHandlers;
  other.bot.handlers = &otherHandlers;
  test::ScriptedDialog otherProfileDialog, otherScriptDialog;
  ScriptEditor otherEditor{otherScriptDialog};
  ProfileFiles otherFiles{otherProfileDialog, otherEditor};
  ASSERT_TRUE(LoadProfile(other.bot, otherFiles, at("mybot.twm")));

  const BotProfile& q = other.bot.profile;
  EXPECT_EQ(q.furcadiaClient(), client);
  EXPECT_EQ(q.furcadiaClientFile(), "Furcadia.exe");
  EXPECT_EQ(q.furcadiaCharacter(), character);
  EXPECT_EQ(q.furcadiaCharacterFile(), "bot.ini");
  EXPECT_EQ(q.owners, p.owners);
  EXPECT_EQ(q.maps, p.maps);
  EXPECT_EQ(q.ignores, p.ignores);
  EXPECT_EQ(q.logo, true);
  EXPECT_EQ(q.connectClient, 1);
  EXPECT_EQ(q.closeClient, 0);
  EXPECT_EQ(q.port, -6000);
  EXPECT_EQ(otherScriptDialog.fileName, script);
  EXPECT_EQ(otherProfileDialog.fileName, at("mybot.twm"));
  EXPECT_EQ(otherProfileDialog.fileTitle, "mybot.twm");
  EXPECT_EQ(otherFiles.caption, "Tesrin Wyrel 0.9.23 - [" + at("mybot.twm") + "]");
  // The profile's script is loaded and its start event has run.
  const std::string withoutLastBreak(kScript, std::string(kScript).size() - 2);
  EXPECT_EQ(other.bot.script.scriptText(), withoutLastBreak);
  // A single call: the start event ran once, not again when the rest of the profile was read.
  EXPECT_EQ(otherHandlers.calls, std::vector<std::string>{"E 2 (5:2) show the message {loaded}."});
}

// lines is the body of a profile file without its last line end; the other members are the values
// expected after loading it.
struct KeyCase {
  const char* lines;
  std::int16_t port;
  bool logo;
  const char* owners;
};

// Every case starts from port 7, logo true and owners "keep".
const KeyCase kKeyCases[] = {
    {"PORT=6000", 6000, true, "keep"},     {"port=  12abc", 12, true, "keep"},
    {"Port=abc", 0, true, "keep"},         {"Port=2.5", 2, true, "keep"},
    {"Port=3.5", 4, true, "keep"},         {"Port=99999", 32767, true, "keep"},
    {"Port=-1e9", -32768, true, "keep"},   {" Port=5", 7, true, "keep"},
    {"Logo=TRUE", 7, true, "keep"},        {"logo=true", 7, true, "keep"},
    {"Logo=False", 7, false, "keep"},      {"Logo=end", 7, false, "keep"},
    {"Logo=", 7, false, "keep"},           {"Logo= true", 7, false, "keep"},
    {"Owners=a=b, c", 7, true, "a=b, c"},  {"Owners", 7, true, "keep"},
    {"=Owners=x", 7, true, "keep"},        {"Unknown=1\r\nPort=8", 8, true, "keep"},
    {"Port=1\r\nport=2", 2, true, "keep"}, {"", 7, true, "keep"},
};

// Names match in any capitals but must start the line, so " Port=5" leaves 7. Numbers skip leading
// spaces and stop at the first character that does not fit: "  12abc" gives 12, "abc" 0. Halves go
// to the even neighbour, 2.5 to 2 and 3.5 to 4, and values out of range stop at 32767 or -32768. A
// value runs from the first "=" to the line's end, and the last of repeated keys wins.
TEST_F(ProfileFileTest, KeyLinesFollowTheKeyRules) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.lines);
    // Loading leaves fields alone that the file does not name, so without this reset one case
    // would leak into the next.
    t.bot.profile.port = 7;
    t.bot.profile.logo = true;
    t.bot.profile.owners = "keep";
    ASSERT_TRUE(LoadProfile(t.bot, files, write("keys.twm", std::string(c.lines) + "\r\n")));
    EXPECT_EQ(t.bot.profile.port, c.port);
    EXPECT_EQ(t.bot.profile.logo, c.logo);
    EXPECT_EQ(t.bot.profile.owners, c.owners);
  }
}

// Section names match in any capitals. Keys ahead of the first section count as general ones, and
// a general section may follow the ignores. Loading replaces the ignore list as a whole, while
// other fields change only if the file names them, hence "kept" for maps.
TEST_F(ProfileFileTest, LoadProfileReadsSectionsAndReplacesTheIgnoreList) {
  t.bot.profile.ignores = {"from the last profile"};
  t.bot.profile.maps = "kept";
  const std::string path = write(
      "sections.twm",
      "Owners=before any section\r\n[Other]\r\nPort=80\r\n[IGNORES]\r\nport=90\r\n\r\nA Pest\r\n"
      "[general]\r\nConnectClient=1\r\n");
  ASSERT_TRUE(LoadProfile(t.bot, files, path));
  EXPECT_EQ(t.bot.profile.owners, "before any section");
  // Neither port line counts: 80 stands in a section that is not known, and "port=90" is an entry
  // of the ignore list.
  EXPECT_EQ(t.bot.profile.port, 0);
  EXPECT_EQ(t.bot.profile.connectClient, 1);
  EXPECT_EQ(t.bot.profile.maps, "kept");
  EXPECT_EQ(t.bot.profile.ignores, (std::vector<std::string>{"port=90", "", "A Pest"}));
}

TEST_F(ProfileFileTest, LoadProfileIgnoresBadBytesAndCrOrLfLineEnds) {
  using namespace std::string_literals;
  // The s suffix makes a std::string with its NULs; as a plain literal the text would end at the
  // first one. The lines end in a lone CR, a lone LF and CRLF in turn. "Port\0" is another name
  // than "Port", so the 5 is not taken and 70000, cut to 32767, stays.
  const std::string path =
      write("odd.twm", "Owners=\xff\xfe\x01x\rPort=70000\nLogo=True\r\n\0=1\r\nPort\0=5\r\n"s);
  ASSERT_TRUE(LoadProfile(t.bot, files, path));
  EXPECT_EQ(t.bot.profile.owners, "\xff\xfe\x01x");
  EXPECT_EQ(t.bot.profile.port, 32767);
  EXPECT_TRUE(t.bot.profile.logo);
}

TEST_F(ProfileFileTest, LoadProfileOfAMissingFileChangesNothing) {
  t.bot.profile.owners = "kept";
  // No name at all, a file that is not there, and the folder itself, which exists but cannot be
  // read as a file.
  for (const std::string& path : {std::string(), at("missing.twm"), at("")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(LoadProfile(t.bot, files, path));
    EXPECT_EQ(t.bot.profile.owners, "kept");
    EXPECT_EQ(profileDialog.fileName, "");
    EXPECT_EQ(files.caption, "Tesrin Wyrel 0.9.23");
  }
  EXPECT_TRUE(handlers.calls.empty());
}

TEST_F(ProfileFileTest, LoadProfileFindsTheFileInOtherCapitals) {
  write("Bot.TWM", "Owners=found\r\n");
  ASSERT_TRUE(LoadProfile(t.bot, files, at("bot.twm")));
  EXPECT_EQ(t.bot.profile.owners, "found");
  // The dialog keeps the name as it was asked for, not the capitals found on disk.
  EXPECT_EQ(profileDialog.fileName, at("bot.twm"));
}

// Relative names go by the bot's currentDirectory; the test never changes the process's own
// working directory.
TEST_F(ProfileFileTest, ARelativePathMeansAFileInTheCurrentFolder) {
  fs::create_directories(t.folder.path() / "cwd");
  t.bot.currentDirectory = t.folder.path() / "cwd";
  write("cwd/rel.twm", "Owners=relative\r\n");
  ASSERT_TRUE(LoadProfile(t.bot, files, "rel.twm"));
  EXPECT_EQ(t.bot.profile.owners, "relative");
}

// The "=" in the script's name shows that only the first one on the line splits key from value.
TEST_F(ProfileFileTest, TheScriptLineLoadsItsWholePathWhileTheFileIsStillRead) {
  const std::string script = write("a=b.ws", kScript);
  // Records the port at the moment the script's start event runs.
  struct PortAtEffect : TriggerHandlers {
    explicit PortAtEffect(Bot& b) : bot(b) {}
    bool evaluateCondition(std::string&, std::int16_t) override { return true; }
    void executeEffect(std::string&, std::int16_t) override { ports.push_back(bot.profile.port); }
    Bot& bot;
    std::vector<int> ports;
  } recorder{t.bot};
  t.bot.handlers = &recorder;
  const std::string path = write("s.twm", "Port=1\r\nScript=" + script + "\r\nPort=2\r\n");
  ASSERT_TRUE(LoadProfile(t.bot, files, path));
  EXPECT_EQ(scriptDialog.fileName, script);
  EXPECT_EQ(scriptDialog.fileTitle, "a=b.ws");
  // Lines take effect one by one: Port=1 is set, then the script loads and its start event runs,
  // and only then is Port=2 read. A script's start event therefore sees only the keys above its
  // Script= line.
  EXPECT_EQ(recorder.ports, std::vector<int>{1});
  EXPECT_EQ(t.bot.profile.port, 2);
}

// A script that is gone does not fail the profile: LoadProfile still returns true, and the
// editor's file name stays.
TEST_F(ProfileFileTest, AScriptLineNamingAMissingFileKeepsTheEditorAsItWas) {
  scriptDialog.fileName = "current.ws";
  ASSERT_TRUE(LoadProfile(t.bot, files, write("s.twm", "Script=" + at("gone.ws") + "\r\n")));
  EXPECT_EQ(scriptDialog.fileName, "current.ws");
  EXPECT_TRUE(handlers.calls.empty());
}

// The same rules as for LoadProfile hold: the ignore list is replaced, and owners, absent from the
// file, stays. A successful open also clears the changed flag, since the profile now equals its
// file.
TEST_F(ProfileFileTest, OpenProfileReadsTheFileAsLoadProfileDoes) {
  t.bot.profile.ignores = {"from the last profile"};
  t.bot.profile.owners = "kept";
  t.bot.profile.profileChanged = true;
  const std::string path =
      write("open.twm", "[General]\r\nPort=6000\r\n\r\n[Ignores]\r\nport=80\r\nA Pest\r\n");
  profileDialog.choose(path);
  OpenProfile(t.bot, files);

  ASSERT_EQ(profileDialog.requests.size(), 1u);
  EXPECT_EQ(profileDialog.requests[0].kind, FileDialog::Kind::Open);
  EXPECT_EQ(profileDialog.requests[0].title, "Select a Tesrin Wyrel to open");
  EXPECT_EQ(t.bot.profile.port, 6000);
  EXPECT_EQ(t.bot.profile.owners, "kept");
  EXPECT_EQ(t.bot.profile.ignores, (std::vector<std::string>{"port=80", "A Pest"}));
  EXPECT_FALSE(t.bot.profile.profileChanged);
  EXPECT_EQ(files.caption, "Tesrin Wyrel 0.9.23 - [" + path + "]");
}

// Two ways to find nothing, a cancelled dialog and a typed name without a file. Both must leave
// the flag set, or unsaved changes would pass for saved.
TEST_F(ProfileFileTest, OpenProfileThatFindsNoFileChangesNothing) {
  profileDialog.fileName = at("current.twm");
  profileDialog.fileTitle = "current.twm";
  t.bot.profile.profileChanged = true;

  profileDialog.cancel();
  OpenProfile(t.bot, files);
  EXPECT_TRUE(profileDialog.openFailed);

  profileDialog.choose(at("typed-but-missing.twm"));
  OpenProfile(t.bot, files);

  // Checked after choosing the missing file: the dialog must name the current profile again, not
  // the one that failed to open.
  EXPECT_EQ(profileDialog.fileName, at("current.twm"));
  EXPECT_EQ(profileDialog.fileTitle, "current.twm");
  EXPECT_TRUE(t.bot.profile.profileChanged);
  EXPECT_EQ(files.caption, "Tesrin Wyrel 0.9.23");
}

// The extension is compared in any capitals and only at the very end: "caps.TWM" stays,
// "bot.twm.txt" and the shorter "b.tw" get ".twm" added. The dialog's name and title follow the
// name really written.
TEST_F(ProfileFileTest, SavingAppendsTheExtensionUnlessTheNameEndsWithIt) {
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {{"bot", "bot.twm"},
               {"caps.TWM", "caps.TWM"},
               {"bot.twm.txt", "bot.twm.txt.twm"},
               {"b.tw", "b.tw.twm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    profileDialog.choose(at(c.chosen));
    SaveProfileAs(t.bot, files);
    EXPECT_EQ(profileDialog.fileName, at(c.written));
    EXPECT_EQ(profileDialog.fileTitle, c.written);
    EXPECT_TRUE(fs::exists(t.folder.path() / c.written));
  }
}

TEST_F(ProfileFileTest, SavingOverAFileInOtherCapitalsReplacesThatFile) {
  write("Bot.TWM", "old");
  profileDialog.choose(at("bot.twm"));
  SaveProfileAs(t.bot, files);
  // rfind from position 0 is a test for "starts with".
  EXPECT_EQ(read("Bot.TWM").rfind("[General]\r\n", 0), 0u);
  // One entry in the folder means that neither a second file in other capitals nor a temporary one
  // was left.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.folder.path()), fs::directory_iterator()), 1);
}

TEST_F(ProfileFileTest, SaveWithoutAFileShowsSaveAsEvenAfterACancel) {
  // No answer was scripted, which the dialog treats as a cancel. That leaves no file name behind,
  // so the next SaveProfile has to ask again.
  SaveProfile(t.bot, files);
  ASSERT_EQ(profileDialog.requests.size(), 1u);
  EXPECT_EQ(profileDialog.requests[0].kind, FileDialog::Kind::Save);
  EXPECT_EQ(profileDialog.requests[0].title, "Save Tesrin Wyrel As...");
  EXPECT_TRUE(profileDialog.saveFailed);

  profileDialog.choose(at("later"));
  SaveProfile(t.bot, files);
  EXPECT_EQ(profileDialog.requests.size(), 2u);
  EXPECT_TRUE(fs::exists(t.folder.path() / "later.twm"));
}

TEST_F(ProfileFileTest, SaveAfterACancelledSaveAsWritesTheCurrentFile) {
  profileDialog.choose(at("current"));
  SaveProfileAs(t.bot, files);
  profileDialog.cancel();
  // Changed after the first save, so the text "Owners=changed" in the file tells whether a later
  // call wrote it.
  t.bot.profile.owners = "changed";
  SaveProfileAs(t.bot, files);
  EXPECT_EQ(read("current.twm").find("Owners=changed"), std::string::npos);

  t.bot.profile.profileChanged = true;
  SaveProfile(t.bot, files);
  // Still two, both from SaveProfileAs: the cancel did not lose the current name, so SaveProfile
  // writes without asking.
  EXPECT_EQ(profileDialog.requests.size(), 2u);
  EXPECT_NE(read("current.twm").find("Owners=changed\r\n"), std::string::npos);
  EXPECT_FALSE(t.bot.profile.profileChanged);
}

TEST_F(ProfileFileTest, AProfileThatCannotBeWrittenIsReportedAndStaysUnsaved) {
  t.bot.profile.profileChanged = true;
  // Saving does not create folders, so a missing parent is a sure way to make the write fail.
  profileDialog.choose(at("no-such-folder/bot"));
  SaveProfileAs(t.bot, files);
  // The flag and caption change only after a successful write; otherwise the user would take the
  // changes for saved. The failure shows as one critical box and in the log.
  EXPECT_TRUE(t.bot.profile.profileChanged);
  EXPECT_EQ(files.caption, "Tesrin Wyrel 0.9.23");
  ASSERT_EQ(t.shell.boxes.size(), 1u);
  EXPECT_EQ(t.shell.boxes[0].icon, BoxIcon::Critical);
  EXPECT_EQ(t.shell.boxes[0].title, "Save Wyrel");
  EXPECT_FALSE(t.logs.empty());
}

TEST_F(ProfileFileTest, NewProfileStartsAFreshProfileAndScript) {
  // Every field gets a value other than its default, so one that NewProfile forgets to reset shows
  // up below.
  BotProfile& p = t.bot.profile;
  p.setFurcadiaClient(write("Furcadia.exe", ""));
  p.setFurcadiaCharacter(write("c.ini", ""));
  p.owners = "o";
  p.maps = "m";
  p.ignores = {"pest"};
  p.logo = true;
  p.connectClient = 1;
  p.closeClient = 1;
  p.port = 6000;
  p.profileChanged = true;
  profileDialog.fileName = "p.twm";
  profileDialog.fileTitle = "p.twm";
  scriptDialog.fileName = "s.ws";
  scriptDialog.fileTitle = "s.ws";
  editor.userEdited("typed", 5);
  editor.caption = "WyrelSpeak Script Editor - [s.ws]";
  // State of the bot itself, set apart from the editor's text to see which of the two NewProfile
  // touches.
  t.bot.script.setScriptText("running");
  t.bot.variables.set("[x]", "1");
  files.setCaption("Tesrin Wyrel 0.9.23 - [p.twm]");

  NewProfile(t.bot, files);

  EXPECT_EQ(profileDialog.fileName, "");
  EXPECT_EQ(profileDialog.fileTitle, "");
  EXPECT_EQ(p.furcadiaClient(), "");
  EXPECT_EQ(p.furcadiaClientFile(), "");
  EXPECT_EQ(p.furcadiaCharacter(), "");
  EXPECT_EQ(p.furcadiaCharacterFile(), "");
  EXPECT_EQ(p.owners, "");
  EXPECT_EQ(p.maps, "");
  EXPECT_TRUE(p.ignores.empty());
  EXPECT_FALSE(p.logo);
  EXPECT_EQ(p.connectClient, 0);
  EXPECT_EQ(p.closeClient, 0);
  EXPECT_EQ(p.port, 0);
  // Unlike a load or a save, NewProfile does not leave the flag cleared.
  EXPECT_TRUE(p.profileChanged);
  // The editor gets an empty script, header and end line only, and this does not count as an edit.
  EXPECT_EQ(editor.scriptText, "WSPK 01.00 Wyrel\r\n\r\n*Endtriggers* 9999 *Endtriggers*");
  EXPECT_EQ(editor.caption, "WyrelSpeak Script Editor");
  EXPECT_FALSE(editor.scriptChanged);
  EXPECT_EQ(scriptDialog.fileName, "");
  EXPECT_EQ(scriptDialog.fileTitle, "");
  // The bot goes on with the script it was running, but its variables are cleared.
  EXPECT_EQ(t.bot.script.scriptText(), "running");
  EXPECT_TRUE(t.bot.variables.empty());
  EXPECT_EQ(files.caption, "Tesrin Wyrel 0.9.23");
}

}  // namespace
}  // namespace wyrel
