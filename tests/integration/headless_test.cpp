// wyrel-headless as a user runs it: the sample bot against the stand-in game server.
#include <gtest/gtest.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <signal.h>
#endif

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "console_text.h"
#include "doubles.h"
#include "qt_wait.h"
#include "raw_world.h"
#include "sim/world_server.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

// A file that does not exist reads as an empty string, so tests can poll for one that another
// process has yet to write.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped sample profile, pointed at files of this machine.
std::string SampleProfile(const std::string& client, const std::string& character,
                          int connectClient) {
  std::stringstream in(ReadAll(fs::path(WYREL_DATA_DIR) / "sample.twm"));
  std::string out, line;
  while (std::getline(in, line)) {
    // The line end is taken off and written anew below, so replaced and untouched lines all end in
    // CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("FurcadiaClient=", 0) == 0) line = "FurcadiaClient=" + client;
    if (line.rfind("FurcadiaCharacter=", 0) == 0) line = "FurcadiaCharacter=" + character;
    if (line.rfind("ConnectClient=", 0) == 0)
      line = "ConnectClient=" + std::to_string(connectClient);
    out += line + "\r\n";
  }
  return out;
}

struct Headless {
  explicit Headless(std::vector<std::string> serverScript)
      : game(test::RawWorld(std::move(serverScript))) {
    EXPECT_TRUE(game.listen());
    folder.write("sample.ws", ReadAll(fs::path(WYREL_DATA_DIR) / "sample.ws"));
    character = folder
                    .write("Sample Bot.ini",
                           "name=Sample|Bot\r\npassword=pw\r\ndesc=The sample bot.\r\n"
                           "colors=##########\r\nspec=123\r\n")
                    .string();
    client = folder.write("Furcadia.exe", "").string();
    profile(0);
  }
  void profile(int connectClient) {
    folder.write("sample.twm", SampleProfile(client, character, connectClient));
  }
  void start(std::vector<std::string> extra = {}) {
    QStringList args{"--profile", "sample.twm", "--folder",
                     QString::fromStdString(folder.path().string())};
    for (const auto& e : extra) args << QString::fromStdString(e);
    process.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    process.start(WYREL_HEADLESS, args);
    ASSERT_TRUE(process.waitForStarted());
  }
  void startAgainstServer() {
    start({"--address", "127.0.0.1", "--port", std::to_string(game.port())});
  }
  bool ended(int milliseconds = 20000) {
    return WaitFor([&] { return process.state() == QProcess::NotRunning; }, milliseconds);
  }
  std::string out() { return test::ConsoleText(process.readAllStandardOutput()); }
  std::string err() { return test::ConsoleText(process.readAllStandardError()); }
  std::string received(std::size_t i) const {
    const auto all = game.received();
    return i < all.size() ? all[i] : std::string();
  }

  test::TempFolder folder;
  sim::WorldServer game;
  std::string character, client;
  // Declared last so that it is destroyed first: QProcess kills a program that is still running,
  // before the server and the folder it uses go away.
  QProcess process;
};

TEST(Headless, RunsTheSampleBotUntilTheServerEndsTheSession) {
  Headless h({test::kLoggedIn, "send ([ Sample|Owner whispers, \"sit\" to you. ]",
              test::Awaits("sit"), "send (The test session ends here.", test::kPause,
              "disconnect"});
  h.startAgainstServer();
  ASSERT_TRUE(h.ended()) << h.err();
  EXPECT_EQ(h.process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(h.process.exitCode(), 0) << h.err();
  EXPECT_EQ(h.received(0),
            "connect Sample|Bot pw\ncolor ##########!\"#\n\ndesc The sample bot. [Tesrin Wyrel]\n"
            "sit\n");
  const std::string out = h.out();
  EXPECT_NE(out.find("The sample script is running.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[ Sample Owner whispers, \"sit\" to you. ]\n"), std::string::npos) << out;
  EXPECT_NE(out.find("The test session ends here.\n"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(h.folder.path() / "guestbook.ini")) << "data files go to --folder";
}

// As an editor on Windows saves them: with a byte-order mark the bot runs as without; a file
// saved as UTF-16 is refused before connecting, by its encoding.
TEST(Headless, TakesFilesWithAByteOrderMarkAndRefusesUtf16) {
  {
    Headless h({test::kLoggedIn, "send ([ Sample|Owner whispers, \"sit\" to you. ]",
                test::Awaits("sit"), "disconnect"});
    const std::string bom = "\xEF\xBB\xBF";
    for (const char* name : {"sample.ws", "sample.twm", "Sample Bot.ini"}) {
      h.folder.write(name, bom + ReadAll(h.folder.path() / name));
    }
    h.startAgainstServer();
    ASSERT_TRUE(h.ended()) << h.err();
    EXPECT_EQ(h.process.exitCode(), 0) << h.err();
    EXPECT_EQ(h.received(0).rfind("connect Sample|Bot pw\n", 0), 0u) << h.received(0);
    EXPECT_NE(h.received(0).find("sit\n"), std::string::npos) << "the script ran";
  }
  {
    Headless h({});
    std::string wide = "\xFF\xFE";
    for (const char c : ReadAll(h.folder.path() / "sample.ws")) wide += std::string{c, '\0'};
    h.folder.write("sample.ws", wide);
    h.startAgainstServer();
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.process.exitCode(), 2);
    EXPECT_NE(h.err().find("the profile's script sample.ws cannot be read: it is saved as UTF-16 "
                           "(little-endian) text"),
              std::string::npos)
        << h.err();
    EXPECT_EQ(h.game.connections(), 0);
  }
}

// A file or a pipe gets the game's bytes as they are; a terminal, text with every control
// visible (a raw 0x9B is ESC [ to an 8-bit terminal), in the terminal's encoding.
TEST(Headless, ControlCharactersFromTheServerReachOnlyAPipeAsTheyAre) {
  const std::string line =
      "(\x1b]0;owned\x07\x1b[2J\x9b"
      "31mred caf\xe9";
  Headless h({test::kLoggedIn, "send " + line, test::kPause, "disconnect"});
  h.startAgainstServer();
  ASSERT_TRUE(h.ended()) << h.err();
  const std::string out = h.out();
  EXPECT_NE(out.find(line.substr(1) + "\n"), std::string::npos) << out;
}

#if defined(_WIN32)
// A console shows the text in its output code page, whichever that is, with every control
// visible: an 8-bit one as well as UTF-8 (65001). A raw 0xE9 would be "Θ" in 437 and "Ú" in 850.
TEST(Headless, ControlCharactersFromTheServerReachAConsoleVisibly) {
  const std::string line =
      "(\x1b]0;owned\x07\x1b[2J\x9b"
      "31mred caf\xe9";
  for (const char* page : {"65001", "1252", "850", "437"}) {
    SCOPED_TRACE(page);
    Headless h({test::kLoggedIn, "send " + line, test::kPause, "disconnect"});
    // (The program's path as the build names it: Wine takes a Unix path as it is.)
    const auto quoted = [](const std::string& path) { return "\"" + path + "\""; };
    const std::string command = quoted(WYREL_HEADLESS) + " --profile sample.twm --folder " +
                                quoted(h.folder.path().string()) + " --address 127.0.0.1 --port " +
                                std::to_string(h.game.port());
    h.process.setWorkingDirectory(QString::fromStdString(h.folder.path().string()));
    h.process.start(WYREL_IN_CONSOLE, {page, QString::fromStdString(command)});
    ASSERT_TRUE(h.process.waitForStarted());
    ASSERT_TRUE(h.ended()) << h.err();
    EXPECT_EQ(h.process.exitCode(), 0) << h.err();
    // What the console shows, in UTF-8.
    const std::string shown = h.out();
    EXPECT_NE(shown.find("^[]0;owned^G^[[2JM-^[31mred caf\xc3\xa9\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
  }
}
#else
TEST(Headless, ControlCharactersFromTheServerReachATerminalVisibly) {
  if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) to give the bot a terminal";
  const std::string line =
      "(\x1b]0;owned\x07\x1b[2J\x9b"
      "31mred caf\xe9";
  for (const auto& [locale, shown] :
       {std::pair<std::string, std::string>{"C.UTF-8", "^[]0;owned^G^[[2JM-^[31mred caf\xc3\xa9"},
        {"C", "^[]0;owned^G^[[2JM-^[31mred caf\xe9"}}) {
    SCOPED_TRACE(locale);
    Headless h({test::kLoggedIn, "send " + line, test::kPause, "disconnect"});
    std::string command = std::string(WYREL_HEADLESS) + " --profile sample.twm --folder " +
                          h.folder.path().string() + " --address 127.0.0.1 --port " +
                          std::to_string(h.game.port());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", QString::fromStdString(locale));
    h.process.setProcessEnvironment(env);
    h.process.setWorkingDirectory(QString::fromStdString(h.folder.path().string()));
    h.process.start("/usr/bin/script", {"-qefc", QString::fromStdString(command), "/dev/null"});
    ASSERT_TRUE(h.process.waitForStarted());
    ASSERT_TRUE(h.ended()) << h.err();
    const std::string out = h.out();
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(out.find('\x9b'), std::string::npos) << out;
    EXPECT_NE(out.find(shown + "\r\n"), std::string::npos) << out;
  }
}
#endif

// Off the active maps speech stays quiet: the console and the log say so once, in words, and
// --explain says why each held effect sent nothing.
TEST(Headless, SaysOnceWhereTheBotStaysQuietAndExplainsWhy) {
  Headless h({test::kLoggedIn, "send ;acropoli.map",
              "send ([ Sample|Owner whispers, \"say hi\" to you. ]", "send ;acropoli.map",
              test::kPause, "disconnect"});
  h.start({"--address", "127.0.0.1", "--port", std::to_string(h.game.port()), "--explain=0:6"});
  ASSERT_TRUE(h.ended()) << h.err();
  EXPECT_EQ(h.process.exitCode(), 0) << h.err();
  const std::string out = h.out(), err = h.err();
  const std::string notice =
      "The bot is on the map Acropolis, but it is not one of the profile's active maps "
      "(Maps=Allegria|Island, Vinca): say, shout, emote, whisper, emit and cookie effects stay "
      "quiet here. Add the map to Maps= in the profile to let the bot speak on it.";
  const auto first = out.find(notice + "\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find(notice, first + 1), std::string::npos) << "once: " << out;
  EXPECT_NE(err.find("warning: wyrel-headless: " + notice), std::string::npos) << err;
  EXPECT_NE(err.find("[explain]       not sent: map Acropolis is not an active map "
                     "(Maps=Allegria|Island, Vinca)\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(h.received(0).find("\"hi"), std::string::npos) << h.received(0);
}

TEST(Headless, ExplainsWhatTheScriptMadeOfEachEvent) {
  Headless h({test::kLoggedIn, "send ([ Sample|Owner whispers, \"sit\" to you. ]",
              test::Awaits("sit"), "disconnect"});
  h.start({"--address", "127.0.0.1", "--port", std::to_string(h.game.port()), "--explain=0:6"});
  ASSERT_TRUE(h.ended()) << h.err();
  EXPECT_EQ(h.process.exitCode(), 0) << h.err();
  const std::string err = h.err();
  EXPECT_NE(err.find("[explain] event 7 (0:6) a player whispers to the bot\n"), std::string::npos)
      << err;
  EXPECT_NE(err.find("(message \"sit\")\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[explain]       sent S: sit\n"), std::string::npos) << err;
  // The filter keeps the other events out.
  EXPECT_EQ(err.find("[explain] event 2 "), std::string::npos) << err;
}

TEST(Headless, RefusesWhatConnectRefuses) {
  Headless h({});
  // The profile still names the character file, so the refusal comes from the missing file. Code 2
  // stands for a run refused before any connection, 1 for a connection that failed, 0 for a normal
  // end.
  fs::remove(h.character);
  h.startAgainstServer();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.process.exitCode(), 2);
  EXPECT_NE(
      h.err().find(
          "Invalid Selection: Select a valid Furcadia character before attempting to connect."),
      std::string::npos);
  EXPECT_EQ(h.game.connections(), 0);
}

TEST(Headless, RefusesBadArgumentsAndMissingProfiles) {
  struct Case {
    std::vector<std::string> args;
    std::string says;  // a part of the error, "" for any
  };
  const std::vector<Case> cases = {
      {{"--port", "80"}, "--profile is required"},
      {{"--profile", "missing.twm"}, "the profile missing.twm cannot be read"},
      {{"--profile", "sample.twm", "--port", "x"}, ""},
      // One range for a port wherever it is given: the profile's.
      {{"--profile", "sample.twm", "--port", "40000"},
       "--port needs a port number from 1 to 32767"},
      {{"--profile", "sample.twm", "--bogus"}, "wyrel-headless: error: unknown option --bogus"},
      // Refused before anything is loaded, not found out when the first data file is written.
      {{"--profile", "sample.twm", "--folder", "no-such-folder"},
       "error: wyrel-headless: the folder no-such-folder given with --folder does not exist"},
      {{"--profile", "sample.twm", "--folder", "sample.ws"},
       "the folder sample.ws given with --folder is a file, not a folder"},
      {{"--init", "new", "--profile", "sample.twm"}, "--init takes no other option"},
      {{"--init"}, "--init needs a value"},
  };
  for (const auto& c : cases) {
    Headless h({});
    QStringList list;
    for (const auto& a : c.args) list << QString::fromStdString(a);
    h.process.setWorkingDirectory(QString::fromStdString(h.folder.path().string()));
    h.process.start(WYREL_HEADLESS, list);
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.process.exitCode(), 2) << c.args.back();
    const std::string err = h.err();
    EXPECT_FALSE(err.empty());
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(h.game.connections(), 0);
  }
}

// What would make the login fail is refused before connecting, by file and key, also what
// --init leaves for the user to fill in.
TEST(Headless, ChecksTheProfileAndTheCharacterBeforeConnecting) {
  const struct {
    const char* what;
    std::function<void(Headless&)> spoil;
    std::string says;
  } cases[] = {
      {"a port out of range",
       [](Headless& h) {
         std::string p = ReadAll(h.folder.path() / "sample.twm");
         p.replace(p.find("Port=6000"), 9, "Port=99999");
         h.folder.write("sample.twm", p);
       },
       "error: wyrel-headless: sample.twm: Port=99999 is not a port number from 1 to 32767"},
      {"the owner --init wrote",
       [](Headless& h) {
         std::string p = ReadAll(h.folder.path() / "sample.twm");
         p.replace(p.find("Owners=Sample|Owner"), 19, "Owners=Your|Name");
         h.folder.write("sample.twm", p);
       },
       "error: wyrel-headless: sample.twm: Owners= still holds Your|Name, which --init wrote"},
      {"no name", [](Headless& h) { h.folder.write("Sample Bot.ini", "password=pw\r\n"); },
       "Sample Bot.ini: name= is empty: put the name of the bot's character there"},
      {"an empty password",
       [](Headless& h) { h.folder.write("Sample Bot.ini", "name=Sample|Bot\r\npassword=\r\n"); },
       "Sample Bot.ini: password= is empty: put the character's password there"},
  };
  for (const auto& c : cases) {
    Headless h({});
    c.spoil(h);
    h.startAgainstServer();
    ASSERT_TRUE(h.ended()) << c.what;
    EXPECT_EQ(h.process.exitCode(), 2) << c.what;
    EXPECT_NE(h.err().find(c.says), std::string::npos) << c.what;
    EXPECT_EQ(h.game.connections(), 0) << c.what;
  }
}

// An earlier recording is never overwritten by mistake, and never written through a link.
TEST(Headless, RecordRefusesAnExistingFileUnlessForced) {
  {
    Headless h({});
    h.folder.write("session.txt", "an earlier recording\n");
    h.start({"--address", "127.0.0.1", "--port", std::to_string(h.game.port()), "--record",
             "session.txt"});
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.process.exitCode(), 2);
    EXPECT_NE(h.err().find("cannot write the recording session.txt: it exists already"),
              std::string::npos)
        << h.err();
    EXPECT_EQ(ReadAll(h.folder.path() / "session.txt"), "an earlier recording\n");
    EXPECT_EQ(h.game.connections(), 0);
  }
#if !defined(_WIN32)  // a link needs a privilege there
  {
    Headless h({test::kLoggedIn, "disconnect"});
    h.folder.write("elsewhere.txt", "not the recording's\n");
    fs::create_symlink(h.folder.path() / "elsewhere.txt", h.folder.path() / "session.txt");
    h.start({"--address", "127.0.0.1", "--port", std::to_string(h.game.port()), "--record",
             "session.txt", "--force"});
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.process.exitCode(), 0) << h.err();
    EXPECT_FALSE(fs::is_symlink(h.folder.path() / "session.txt"));
    EXPECT_NE(ReadAll(h.folder.path() / "session.txt").find("S: connect Sample|Bot"),
              std::string::npos);
    EXPECT_EQ(ReadAll(h.folder.path() / "elsewhere.txt"), "not the recording's\n");
  }
#endif
  {
    // Refused for another reason: the new recording does not stay behind to block the next.
    Headless h({});
    fs::remove(h.folder.path() / "sample.ws");
    h.start({"--address", "127.0.0.1", "--port", std::to_string(h.game.port()), "--record",
             "session.txt"});
    ASSERT_TRUE(h.ended());
    EXPECT_EQ(h.process.exitCode(), 2);
    EXPECT_FALSE(fs::exists(h.folder.path() / "session.txt"));
  }
}

// A bot without its script would log in and do nothing; the user named a script.
TEST(Headless, AProfileWhoseScriptIsMissingIsRefused) {
  Headless h({});
  // Removed after the constructor wrote it, so the profile is complete and only the script it
  // names is gone.
  fs::remove(h.folder.path() / "sample.ws");
  h.startAgainstServer();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.process.exitCode(), 2);
  EXPECT_NE(h.err().find("error: wyrel-headless: the profile's script sample.ws cannot be read"),
            std::string::npos);
  EXPECT_EQ(h.game.connections(), 0);
}

// Every entry on stderr is one line with its level in front: words on a terminal, the
// sd-daemon priority when systemd says that stderr is the journal.
TEST(Headless, LogEntriesCarryTheirLevel) {
  for (const bool journal : {false, true}) {
    Headless h({});
    fs::remove(h.character);
    if (journal) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("JOURNAL_STREAM", "8:12345");
      h.process.setProcessEnvironment(env);
    }
    h.startAgainstServer();
    ASSERT_TRUE(h.ended());
    const std::string expected =
        std::string(journal ? "<3>" : "error: ") +
        "Invalid Selection: Select a valid Furcadia character before attempting to connect.\n";
    const std::string err = h.err();
    EXPECT_NE(err.find(expected), std::string::npos) << err;
  }
}

#if defined(_WIN32)
// Ctrl+C in the console the bot runs in: it logs off and ends as on SIGINT elsewhere.
TEST(Headless, CtrlCInItsConsoleDisconnectsCleanly) {
  Headless h({});
  // A console of its own, which this test joins to press the keys there.
  h.process.setCreateProcessArgumentsModifier(
      [](QProcess::CreateProcessArguments* a) { a->flags |= CREATE_NEW_CONSOLE; });
  h.startAgainstServer();
  ASSERT_TRUE(WaitFor([&] { return h.received(0).find("[Tesrin Wyrel]\n") != std::string::npos; }));
  const auto pid = static_cast<DWORD>(h.process.processId());
  ::FreeConsole();
  ASSERT_TRUE(::AttachConsole(pid));
  // Every program of that console gets the key: this test lets it pass.
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  EXPECT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  ::FreeConsole();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.process.exitStatus(), QProcess::NormalExit);
  const std::string err = h.err();
  EXPECT_EQ(h.process.exitCode(), 0) << err;
  EXPECT_NE(err.find("wyrel-headless: stopping"), std::string::npos) << err;
  EXPECT_TRUE(WaitFor([&] { return h.game.closedConnections() == 1; }));
}
#endif

// POSIX signals.
#if !defined(_WIN32)
TEST(Headless, ATerminateSignalDisconnectsCleanly) {
  Headless h({});
  h.startAgainstServer();
  ASSERT_TRUE(WaitFor([&] { return h.received(0).find("[Tesrin Wyrel]\n") != std::string::npos; }));
  h.process.terminate();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(h.process.exitCode(), 0) << h.err();
  EXPECT_TRUE(WaitFor([&] { return h.game.closedConnections() == 1; }));
}

// The server floods faster than the bot shows the lines; the signal must still come through
// long before the flood is over, and the run end cleanly.
TEST(Headless, ATerminateSignalEndsTheRunInTheMiddleOfAFlood) {
  constexpr int kLines = 2000000;
  std::string flood;
  flood.reserve(kLines * 16u);
  for (int i = 0; i < kLines; ++i) {
    if (i > 0) flood += '\n';
    flood += "(flood " + std::to_string(i);
  }
  Headless h({test::kLoggedIn, "send " + flood, test::kForever});
  h.startAgainstServer();
  std::string out;
  ASSERT_TRUE(WaitFor([&] {
    out += h.out();
    return out.find("(flood 1\n") != std::string::npos ||
           out.find("flood 1\n") != std::string::npos;
  })) << out.size();
  h.process.terminate();
  ASSERT_TRUE(h.ended(60000));
  out += h.out();
  EXPECT_EQ(h.process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(h.process.exitCode(), 0) << h.err();
  EXPECT_EQ(out.find("flood " + std::to_string(kLines - 1) + "\n"), std::string::npos)
      << "the signal waited for the whole flood";
}

TEST(Headless, AHangupSignalReloadsTheScriptAndRunsItsLoadEvent) {
  Headless h({test::kForever});
  h.startAgainstServer();
  ASSERT_TRUE(WaitFor([&] { return h.received(0).find("[Tesrin Wyrel]\n") != std::string::npos; }));
  std::string script = ReadAll(h.folder.path() / "sample.ws");
  const std::string from = "The sample script is running.";
  ASSERT_NE(script.find(from), std::string::npos);
  script.replace(script.find(from), from.size(), "The script was read again.");
  h.folder.write("sample.ws", script);
  ::kill(static_cast<pid_t>(h.process.processId()), SIGHUP);
  std::string out;
  ASSERT_TRUE(WaitFor([&] {
    out += h.out();
    return out.find("The script was read again.\n") != std::string::npos;
  })) << out;
  EXPECT_EQ(h.process.state(), QProcess::Running) << "a reload is no reason to end";
  h.process.terminate();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.process.exitCode(), 0) << h.err();
}

#endif

TEST(Headless, AFailedConnectionEndsTheRun) {
  Headless h({});
  int port = 0;
  {
    sim::WorldServer gone({});
    ASSERT_TRUE(gone.listen());
    port = gone.port();
  }
  // In the journal too, where `journalctl -p err` finds it.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("JOURNAL_STREAM", "8:12345");
  h.process.setProcessEnvironment(env);
  h.start({"--address", "127.0.0.1", "--port", std::to_string(port)});
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.process.exitCode(), 1);
  const std::string out = h.out(), err = h.err();
  const std::string plain = "Could not connect to 127.0.0.1 port " + std::to_string(port) +
                            ": the server refused the connection: nothing listens on that port "
                            "there. What to do: check the game server's address and port";
  // The system's own line, then the same in words, on the console.
  const auto system = out.find("Server Socket Error 10061: ");
  ASSERT_NE(system, std::string::npos) << out;
  EXPECT_NE(out.find(plain, system), std::string::npos) << out;
  EXPECT_NE(err.find("<3>wyrel-headless: " + plain), std::string::npos) << err;
}

TEST(Headless, ProxyModeStartsAnyClientProgramAndRelays) {
  Headless h({"send (Welcome to the test server.", test::kLoggedIn, "send (Nice to see you.",
              test::kPause, "disconnect"});
  const fs::path clientFolder = h.folder.path() / "client";
  fs::create_directories(clientFolder);
  fs::copy_file(WYREL_FAKE_CLIENT, clientFolder / "fake-client");
  h.folder.write("client/fake-client.script",
                 "<wait>Welcome\nconnect Sample|Bot pw\n<pause>\ndesc from the client\n");
  h.client = (clientFolder / "fake-client").string();
  h.profile(1);
  h.startAgainstServer();
  ASSERT_TRUE(h.ended()) << h.err();
  EXPECT_EQ(h.process.exitCode(), 0) << h.err();
  EXPECT_EQ(h.received(0), "connect Sample|Bot pw\ndesc from the client [Tesrin Wyrel]\n");
  EXPECT_TRUE(WaitFor([&] {
    return ReadAll(clientFolder / "fake-client.received") ==
           "(Welcome to the test server.\n(Nice to see you.\n";
  }));
  EXPECT_EQ(ReadAll(clientFolder / "fake-client.args"), h.character + "\n");
}

// Game clients made of shell scripts.
#if !defined(_WIN32)
// The started game client ended without connecting (not the game client, or it does not read
// proxy.ini): there is nobody left to wait for.
TEST(Headless, ProxyModeEndsWhenTheClientEndsWithoutConnecting) {
  Headless h({});
  const fs::path client = h.folder.write("client/quits-at-once", "#!/bin/sh\nexit 0\n");
  fs::permissions(client, fs::perms::owner_all);
  h.client = client.string();
  h.profile(1);
  h.startAgainstServer();
  ASSERT_TRUE(h.ended()) << h.err();
  EXPECT_EQ(h.process.exitCode(), 1);
  EXPECT_NE(h.err().find("error: wyrel-headless: the game client " + client.string() +
                         " ended without connecting to the bot"),
            std::string::npos);
  EXPECT_EQ(h.game.connections(), 0);
}

// The game client gets none of the bot's own sockets: they are the bot's to close.
TEST(Headless, TheStartedClientInheritsNoSocketOfTheBot) {
  if (!fs::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc to list a process's descriptors";
  Headless h({});
  const fs::path client = h.folder.write(
      "client/lists-its-descriptors",
      "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > descriptors\nexit 0\n");
  fs::permissions(client, fs::perms::owner_all);
  h.client = client.string();
  h.profile(1);
  h.startAgainstServer();
  ASSERT_TRUE(h.ended()) << h.err();
  const std::string descriptors = ReadAll(h.folder.path() / "client" / "descriptors");
  ASSERT_FALSE(descriptors.empty());
  EXPECT_EQ(descriptors.find("socket:"), std::string::npos) << descriptors;
}

#endif

}  // namespace
}  // namespace wyrel
