/*
 * Loads the shipped sample profile and checks the fields it fills, the files and script it leads
 * to, and that writing the loaded state gives back the bytes on disk. The handlers and current
 * directory are set before loading, since the load already runs the script's start event and the
 * profile's paths are relative.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bot/user_files.h"
#include "doubles.h"
#include "editor/script_editor.h"
#include "platform/files.h"
#include "profile/profile_file.h"
#include "scripted_dialog.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;

TEST(SampleProfile, LoadsWithItsScriptAndIsWhatSaveWrites) {
  const char* source = std::getenv("WYREL_SOURCE_DIR");
  // Without the variable, the root is three parents up from this source: profile, then tests, then
  // the folder that holds data.
  const fs::path data = source
                            ? fs::path(source) / "data"
                            : fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
  test::TestBot t;
  test::RecordingHandlers handlers;
  t.bot.handlers = &handlers;
  t.bot.currentDirectory = data;
  test::ScriptedDialog profileDialog, scriptDialog;
  ScriptEditor editor{scriptDialog};
  ProfileFiles files{profileDialog, editor};

  ASSERT_TRUE(LoadProfile(t.bot, files, (data / "sample.twm").string()));
  EXPECT_EQ(t.bot.profile.owners, "Sample|Owner");
  EXPECT_EQ(t.bot.profile.maps, "Allegria|Island, Vinca");
  EXPECT_EQ(t.bot.profile.connectClient, 0);
  // Its paths are relative and lead to files shipped beside it, so that it runs from data/.
  EXPECT_TRUE(UserFileExists(t.bot, t.bot.profile.furcadiaClient()));
  EXPECT_TRUE(UserFileExists(t.bot, t.bot.profile.furcadiaCharacter()));
  EXPECT_EQ(t.bot.profile.port, 6000);
  EXPECT_EQ(scriptDialog.fileName, "sample.ws");
  EXPECT_FALSE(handlers.calls.empty()) << "the sample script's start event ran";

  std::string bytes;
  ASSERT_TRUE(files::ReadBytes(data / "sample.twm", bytes));
  // Compared byte for byte, so a change to the writer's keys, order or line ends needs
  // data/sample.twm changed with it.
  EXPECT_EQ(ProfileFileText(t.bot, editor), bytes);
}

}  // namespace
}  // namespace wyrel
