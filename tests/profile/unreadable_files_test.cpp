// Every file the program reads may turn out to be a directory or unreadable: each reader
// reports it through its "cannot be read" path and the program carries on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bot/settings_file.h"
#include "doubles.h"
#include "editor/command_list.h"
#include "editor/script_editor.h"
#include "net/session.h"
#include "profile/profile_file.h"
#include "profile/startup_file.h"
#include "script/data_files.h"
#include "scripted_dialog.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;

// Each case runs on a fresh bot with the named path made unreadable, and its function may hold
// expectations of its own. On Linux it runs a second time with a file that opens but cannot be
// read, and there a log line is required as well.
TEST(UnreadableFiles, EachReaderLogsAFileItCannotReadAndGoesOn) {
  const struct {
    const char* what;
    const char* name;  // made a directory in the program folder
    std::function<void(test::TestBot&)> read;
  } cases[] = {
      {"settings", "settings.ini", [](test::TestBot& t) { ReadSettings(t.bot); }},
      {"command list", kCommandListFile, [](test::TestBot& t) { ReadCommandList(t.bot); }},
      {"profile", "bot.twm",
       [](test::TestBot& t) {
         test::ScriptedDialog profileDialog, scriptDialog;
         ScriptEditor editor{scriptDialog};
         ProfileFiles files{profileDialog, editor};
         EXPECT_FALSE(LoadProfile(t.bot, files, (t.folder.path() / "bot.twm").string()));
       }},
      {"Recent= of the window settings", "bot.twm",
       [](test::TestBot& t) {
         // Here the settings file itself is good and only the profile it names is unreadable, so
         // the failure arises inside the nested load. The result of the reading is left unchecked
         // for that reason.
         t.folder.write(kWindowSettingsFile,
                        "[General]\r\nRecent=" + (t.folder.path() / "bot.twm").string() + "\r\n");
         test::ScriptedDialog profileDialog, scriptDialog;
         ScriptEditor editor{scriptDialog};
         ProfileFiles files{profileDialog, editor};
         ReadWindowSettings(t.bot, files, nullptr, nullptr);
       }},
      {"window settings", kWindowSettingsFile,
       [](test::TestBot& t) {
         test::ScriptedDialog profileDialog, scriptDialog;
         ScriptEditor editor{scriptDialog};
         ProfileFiles files{profileDialog, editor};
         // Same call as above, but now the settings file is the unreadable one, and the reader
         // must return false.
         EXPECT_FALSE(ReadWindowSettings(t.bot, files, nullptr, nullptr));
       }},
      {"character file", "char.ini",
       [](test::TestBot& t) {
         // The character file is read when the server connection is made, not when its path is
         // set, so the case has to connect first.
         t.bot.profile.setFurcadiaCharacter((t.folder.path() / "char.ini").string());
         t.connectServer();
         OnServerConnected(t.bot);
         EXPECT_EQ(t.server.sentText(), "") << "no login without the character";
       }},
      {"data file", "scores.ini",
       [](test::TestBot& t) {
         EXPECT_EQ(ReadDataFileLines(t.bot, t.folder.path() / "scores.ini"), nullptr);
       }},
  };
  for (const auto& c : cases) {
    // A directory where the file should be.
    {
      // A new bot and folder for each run, so that neither logs nor files carry over from the case
      // before.
      test::TestBot t;
      fs::create_directory(t.folder.path() / c.name);
      EXPECT_NO_THROW(c.read(t)) << c.what;
    }
#if defined(__linux__)
    // A file whose every read fails with an I/O error (EIO), as on a failing disk.
    {
      test::TestBot t;
      // Opening this succeeds, but a read at offset 0 hits an unmapped address of the process and
      // fails. That reaches the error path after a successful open, which a missing file would
      // not.
      fs::create_symlink("/proc/self/mem", t.folder.path() / c.name);
      EXPECT_NO_THROW(c.read(t)) << c.what;
      EXPECT_FALSE(t.logs.empty()) << c.what;
    }
#endif
  }
}

TEST(UnreadableFiles, ADataFilePastTheSizeLimitIsUnreadable) {
  test::TestBot t;
  // small.ini is exactly 8 bytes, 5 for "[a]" with its line end and 3 for "b", and is accepted:
  // the limit is inclusive. large.ini has 3 more, 11 in all, and is refused.
  t.bot.settings.maxDataFileBytes = 8;
  t.folder.write("small.ini", "[a]\r\nb\r\n");
  t.folder.write("large.ini", "[a]\r\nb\r\nc\r\n");
  const auto* lines = ReadDataFileLines(t.bot, t.folder.path() / "small.ini");
  ASSERT_NE(lines, nullptr);
  // Lines come back without their CR LF, and the final line end adds no empty entry.
  EXPECT_EQ(std::vector<std::string>(lines->begin(), lines->end()),
            (std::vector<std::string>{"[a]", "b"}));
  EXPECT_TRUE(t.logs.empty());
  EXPECT_EQ(ReadDataFileLines(t.bot, t.folder.path() / "large.ini"), nullptr);
  ASSERT_EQ(t.logs.size(), 1u);
  EXPECT_NE(t.logs[0].find("larger than 8 bytes"), std::string::npos) << t.logs[0];
}

TEST(UnreadableFiles, TheLimitsAreSettings) {
  Settings s;
  // The defaults are checked before parsing, as the same object is changed below.
  EXPECT_EQ(s.maxDataFileBytes, 16u * 1024 * 1024);
  EXPECT_EQ(s.maxDreamEntries, 10000u);
  std::vector<std::string> logs;
  ParseSettings("[Limits]\r\nDataFileBytes=1000\r\nDreamEntries=50\r\n", s,
                [&](const std::string& m) { logs.push_back(m); });
  EXPECT_EQ(s.maxDataFileBytes, 1000u);
  EXPECT_EQ(s.maxDreamEntries, 50u);
  // Zero and negative limits are refused and the earlier values stay, with one log line for each.
  // Section and key names match in lower case too.
  ParseSettings("[limits]\r\ndatafilebytes=0\r\ndreamentries=-3\r\n", s,
                [&](const std::string& m) { logs.push_back(m); });
  EXPECT_EQ(s.maxDataFileBytes, 1000u);
  EXPECT_EQ(s.maxDreamEntries, 50u);
  // Both lines come from the second parse, so the valid values of the first logged nothing.
  EXPECT_EQ(logs.size(), 2u);
}

// Editors on Windows put a byte-order mark in front of UTF-8: every reader takes the file as if
// it were not there (the first line is not lost to it), and refuses a UTF-16 file, logged by
// its encoding.
TEST(UnreadableFiles, EachReaderTakesAByteOrderMarkAndRefusesUtf16) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* what;
    const char* name;
    std::string text;
    // True only if content from the file took effect. The UTF-16 run below expects false from the
    // same function, so it must not return true on a bot that read nothing.
    std::function<bool(test::TestBot&)> readsIt;
  } cases[] = {
      {"settings", "settings.ini", "[Server]\r\nAddress=first.example\r\n",
       [](test::TestBot& t) {
         ReadSettings(t.bot);
         // The address counts only under its section, so this also shows that the mark did not
         // spoil the [Server] line.
         return !t.bot.settings.serverAddresses.empty() &&
                t.bot.settings.serverAddresses.front() == "first.example";
       }},
      {"profile", "bot.twm", "Owners=Ann\r\n",
       [](test::TestBot& t) {
         test::ScriptedDialog profileDialog, scriptDialog;
         ScriptEditor editor{scriptDialog};
         ProfileFiles files{profileDialog, editor};
         LoadProfile(t.bot, files, (t.folder.path() / "bot.twm").string());
         return t.bot.profile.owners == "Ann";
       }},
      {"script", "bot.ws", "WSPK 01.00 Wyrel\r\n(0:0) When the script has been loaded,\r\n",
       [](test::TestBot& t) {
         test::ScriptedDialog scriptDialog;
         ScriptEditor editor{scriptDialog};
         LoadScriptFile(t.bot, editor, (t.folder.path() / "bot.ws").string());
         // rfind with position 0 tests for a prefix: the script must begin with its header, with
         // no mark left before it.
         return t.bot.script.scriptText().rfind("WSPK 01.00", 0) == 0;
       }},
      {"character file", "char.ini", "name=Bob\r\npassword=pw\r\n",
       [](test::TestBot& t) {
         t.bot.profile.setFurcadiaCharacter((t.folder.path() / "char.ini").string());
         t.connectServer();
         OnServerConnected(t.bot);
         // The name stands on the first line, right behind the mark, so a login with "Bob" shows
         // that the line was not lost.
         return t.server.sentText().rfind("connect Bob pw", 0) == 0;
       }},
      {"data file", "scores.ini", "[s]\r\nk=v\r\n",
       [](test::TestBot& t) {
         const auto* lines = ReadDataFileLines(t.bot, t.folder.path() / "scores.ini");
         return lines != nullptr && !lines->empty() && lines->front() == "[s]";
       }},
  };
  for (const auto& c : cases) {
    {
      test::TestBot t;
      t.folder.write(c.name, bom + c.text);
      EXPECT_TRUE(c.readsIt(t)) << c.what;
    }
    {
      test::TestBot t;
      std::string wide = "\xFF\xFE";
      // Widens each character to UTF-16 little-endian, as the FF FE mark announces: '[' becomes 5B
      // 00. This holds only while the texts in the table are plain ASCII. The braces build a
      // two-character string, so the zero byte is kept.
      for (const char ch : c.text) wide += std::string{ch, '\0'};
      t.folder.write(c.name, wide);
      EXPECT_FALSE(c.readsIt(t)) << c.what;
      bool named = false;
      // Other lines may be logged too; one that names the encoding is enough.
      for (const auto& line : t.logs) named = named || line.find("UTF-16") != std::string::npos;
      EXPECT_TRUE(named) << c.what << ": the log names the encoding";
    }
  }
}

}  // namespace
}  // namespace wyrel
