/*
 * Checks the small settings file that carries the last profile and the window position from one
 * run to the next. The text writer and the parser are tested first without a disk, then reading,
 * writing and shutdown through a bot in a temporary folder. The parser hands values to callbacks
 * line by line, so loading the profile named by Recent= happens in the middle of reading, and
 * shutdown writes this file before it may save the profile.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doubles.h"
#include "editor/script_editor.h"
#include "profile/profile_file.h"
#include "profile/startup_file.h"
#include "scripted_dialog.h"

namespace wyrel {
namespace {

TEST(WindowSettingsFile, IsWrittenExactly) {
  EXPECT_EQ(WindowSettingsText("C:\\bots\\my bot.twm", {1440, -15, false}),
            "[General]\r\nRecent=C:\\bots\\my bot.twm\r\nTop=1440\r\nLeft=-15\r\n");
  // With the third field true, both positions are written as 0 whatever they hold; with false,
  // even the negative -15 above is kept.
  EXPECT_EQ(WindowSettingsText("", {1440, 2880, true}),
            "[General]\r\nRecent=\r\nTop=0\r\nLeft=0\r\n");
}

TEST(WindowSettingsFile, KeysAreReadInFileOrder) {
  std::vector<std::string> seen;
  const WindowSettingsKeys keys{
      [&](const std::string& v) { seen.push_back("recent " + v); },
      [&](std::int32_t v) { seen.push_back("top " + std::to_string(v)); },
      [&](std::int32_t v) { seen.push_back("left " + std::to_string(v)); },
  };
  // Keys match in either case and under any section. " 12.5px" gives 12, an empty number gives 0,
  // and 99999999999 is held at the 32-bit maximum. "recent=a=b" splits at the first sign only. The
  // line with an empty key, the unknown key and the last "recent" without a sign call nothing, and
  // a bare line feed ends a line too.
  ParseWindowSettings(
      "[General]\r\nLeft=30\r\nTOP= 12.5px\r\n=top=1\r\nunknown=2\r\n[Other]\r\nrecent=a=b\r\n"
      "Top=\r\nLeft=99999999999\nrecent\r\n",
      keys);
  EXPECT_EQ(seen, (std::vector<std::string>{"left 30", "top 12", "recent a=b", "top 0",
                                            "left 2147483647"}));
}

class WindowSettingsTest : public ::testing::Test {
 protected:
  WindowSettingsTest() { t.bot.handlers = &handlers; }
  test::TestBot t;
  test::RecordingHandlers handlers;
  test::ScriptedDialog profileDialog, scriptDialog;
  ScriptEditor editor{scriptDialog};
  ProfileFiles files{profileDialog, editor};
};

TEST_F(WindowSettingsTest, RecentLoadsTheProfileBeforeTheLinesAfterIt) {
  const std::string profile = t.folder.write("last.twm", "Owners=me\r\n").string();
  ASSERT_TRUE(WriteWindowSettings(t.bot, profile, {100, 200, false}));
  EXPECT_EQ(t.folder.read("tWyrel.cfg"),
            "[General]\r\nRecent=" + profile + "\r\nTop=100\r\nLeft=200\r\n");

  std::string currentAtTop;
  std::int32_t left = 0;
  // The Top callback notes the dialog's file name at the moment it is called, which shows that the
  // profile was already loaded by then; a check after the call could not tell the order.
  ASSERT_TRUE(ReadWindowSettings(
      t.bot, files, [&](std::int32_t) { currentAtTop = profileDialog.fileName; },
      [&](std::int32_t v) { left = v; }));
  EXPECT_EQ(currentAtTop, profile);
  EXPECT_EQ(left, 200);
  EXPECT_EQ(t.bot.profile.owners, "me");
  EXPECT_EQ(files.caption, "Tesrin Wyrel 0.9.23 - [" + profile + "]");
}

TEST_F(WindowSettingsTest, ARecentProfileThatIsGoneLoadsNothing) {
  // The name is in capitals here but written as tWyrel.cfg elsewhere: the file is found whatever
  // its case.
  t.folder.write("TWYREL.CFG", "[General]\r\nRecent=" + (t.folder.path() / "gone.twm").string() +
                                   "\r\nTop=5\r\n");
  std::int32_t top = 0;
  ASSERT_TRUE(ReadWindowSettings(
      t.bot, files, [&](std::int32_t v) { top = v; }, nullptr));
  // The missing profile does not end the reading: the Top line after it still reaches its
  // callback, and the caption stays without a file name.
  EXPECT_EQ(top, 5);
  EXPECT_EQ(profileDialog.fileName, "");
  EXPECT_EQ(files.caption, "Tesrin Wyrel 0.9.23");
}

TEST_F(WindowSettingsTest, WithoutTheFileNothingHappens) {
  bool moved = false;
  EXPECT_FALSE(ReadWindowSettings(
      t.bot, files, [&](std::int32_t) { moved = true; }, [&](std::int32_t) { moved = true; }));
  EXPECT_FALSE(moved);
}

TEST_F(WindowSettingsTest, AnUnwritableFileIsLogged) {
  // The folder does not exist and the writer does not create it, so the write fails.
  t.bot.programFolder = t.folder.path() / "no-such-folder";
  EXPECT_FALSE(WriteWindowSettings(t.bot, "", {}));
  EXPECT_FALSE(t.logs.empty());
}

// Three shutdowns on the same bot: unchanged, changed and declined, changed and accepted. Each
// builds on the state left by the one before.
TEST_F(WindowSettingsTest, ShutdownRecordsTheProfileBeforeOfferingToSaveIt) {
  const std::string before = t.folder.write("before.twm", "Owners=x\r\n").string();
  profileDialog.fileName = before;
  profileDialog.fileTitle = "before.twm";

  // Unchanged: nothing is asked.
  SaveAtShutdown(t.bot, files, {10, 20, true});
  EXPECT_TRUE(t.shell.boxes.empty());
  EXPECT_EQ(t.folder.read("tWyrel.cfg"),
            "[General]\r\nRecent=" + before + "\r\nTop=0\r\nLeft=0\r\n");

  // Changed, answered No: asked once, the profile file stays as it was.
  t.bot.profile.profileChanged = true;
  t.bot.profile.owners = "changed";
  SaveAtShutdown(t.bot, files, {10, 20, false});
  ASSERT_EQ(t.shell.boxes.size(), 1u);
  EXPECT_EQ(t.shell.boxes[0].text, "Do you want to save any changes to your bot's configuration?");
  EXPECT_EQ(t.shell.boxes[0].buttons, BoxButtons::YesNo);
  EXPECT_EQ(t.shell.boxes[0].title, "Save Wyrel");
  // Declining clears the flag as well, so it has to be set again before the next shutdown will
  // ask.
  EXPECT_FALSE(t.bot.profile.profileChanged);
  EXPECT_EQ(t.folder.read("before.twm"), "Owners=x\r\n");

  // Changed, answered Yes with a new name: the settings file still names the old profile.
  t.bot.profile.profileChanged = true;
  // With no current name, saving has to get one from the dialog. Recent= comes out empty below
  // because the settings are written before that name is chosen.
  profileDialog.fileName.clear();
  profileDialog.choose((t.folder.path() / "after").string());
  t.shell.answers.push_back(BoxAnswer::Yes);
  SaveAtShutdown(t.bot, files, {10, 20, false});
  // The dialog was given "after" without an extension; the save added .twm.
  EXPECT_NE(t.folder.read("after.twm").find("Owners=changed"), std::string::npos);
  EXPECT_EQ(t.folder.read("tWyrel.cfg"), "[General]\r\nRecent=\r\nTop=10\r\nLeft=20\r\n");
}

TEST(FileDialogSetUp, StartsInTheProgramFolderWithTheFirstFilter) {
  test::ScriptedDialog d;
  SetUpFileDialog(d, kProfileFilter, "/program", 7);
  EXPECT_EQ(d.filter, "Tesrin Wyrel (*.twm) | *.twm");
  // Filter numbers count from 1, so this is the first one.
  EXPECT_EQ(d.filterIndex, 1);
  EXPECT_EQ(d.initialFolder, "/program");
  EXPECT_EQ(d.parent, 7);
}

}  // namespace
}  // namespace wyrel
