// The readers of the files a user or a downloaded bot folder brings: the profile, settings.ini,
// tWyrel.cfg (with the profile its Recent= names), the character file of a stand-alone login
// and the command list. The first byte chooses the reader, the rest is the file.
// Run: fuzz_readers [corpus folder]
#include <cstddef>
#include <cstdint>
#include <string>

#include "bot/settings_file.h"
#include "editor/command_list.h"
#include "editor/script_editor.h"
#include "fuzz_bot.h"
#include "net/session.h"
#include "profile/profile_file.h"
#include "profile/startup_file.h"
#include "scripted_dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wyrel;
  if (size == 0) return 0;
  const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::FuzzBot t;
  test::ScriptedDialog profileDialog, scriptDialog;
  ScriptEditor editor{scriptDialog};
  ProfileFiles files{profileDialog, editor};
  switch (data[0] % 6) {
    case 0:
      t.folder.write("bot.twm", content);
      LoadProfile(t.bot, files, (t.folder.path() / "bot.twm").string());
      break;
    case 1:
      t.folder.write(kSettingsFile, content);
      ReadSettings(t.bot);
      break;
    case 2:
      t.folder.write(kWindowSettingsFile, content);
      t.folder.write("bot.twm", "[General]\r\nOwners=Owner\r\n");
      ReadWindowSettings(
          t.bot, files, [](std::int32_t) {}, [](std::int32_t) {});
      break;
    case 3:
      t.folder.write("Tess.ini", content);
      t.connectServer();
      OnServerConnected(t.bot);
      break;
    case 4:
      t.folder.write(kCommandListFile, content);
      ReadCommandList(t.bot);
      break;
    default:
      // The profile text itself, as a profile file holds it, then written back.
      ReadProfileText(t.bot, editor, content);
      ProfileFileText(t.bot, editor);
      break;
  }
  return 0;
}
