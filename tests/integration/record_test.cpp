// A live session recorded by wyrel-headless and replayed by wyrel-replay: unchanged it replays
// without a difference, and an edited script shows exactly what it now does differently.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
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

// Runs wyrel-headless and wyrel-replay as child processes and compares their output and exit
// codes, while the world server for the recording runs inside the test. A Recording prepares a
// folder with two scripts that differ in one word, a character file and a data file; profile()
// then writes the profile, record() makes the transcript and replay() plays it back. That order
// matters, since each step reads what the one before has written. Both tests replay once with the
// recorded script, expecting exit code 0, and once with the edited one, expecting 1 and a diff of
// the greeting alone.
constexpr const char* kPassword = "s3cret-Pw";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only the greeting differs between two scripts, so a diff can come only from the say line. The
// timer is held to one emote per whisper: the whisper sets {armed} to 1, the next tick emotes and
// sets it back to 0, and later ticks find 0 and stay quiet.
std::string Script(const std::string& greeting) {
  return "WSPK 01.00 Wyrel\r\n"
         "(0:0) When the script has been loaded or saved,\r\n"
         "     (5:2) show the message {Recording test loaded.} in the console and in an attached "
         "game client.\r\n"
         "(0:3) When someone says something,\r\n"
         "     (5:8) say {" +
         greeting +
         ", [player]!} (on active maps only).\r\n"
         "(0:6) When someone whispers something to the bot,\r\n"
         "     (5:12) whisper {You said [message]} to the triggering furre (on active maps "
         "only).\r\n"
         "     (5:68) set the variable {armed} and store {1} in it.\r\n"
         "(0:19) When the bot arrives on a map or enters a dream,\r\n"
         "     (5:2) show the message {Now on [map].} in the console and in an attached game "
         "client.\r\n"
         "(0:45) Every {1} seconds,\r\n"
         " (1:114) and the number {[armed]} equals {1},\r\n"
         "     (5:10) emote {ticks.} (on active maps only).\r\n"
         "     (5:68) set the variable {armed} and store {0} in it.\r\n"
         "*Endtriggers* 9999 *Endtriggers*\r\n";
}

struct Recording {
  explicit Recording(std::vector<std::string> serverScript)
      : game(test::RawWorld(std::move(serverScript))) {
    EXPECT_TRUE(game.listen());
    folder.write("test.ws", Script("Hello"));
    folder.write("edited.ws", Script("Hi"));
    character = folder
                    .write("Rec Bot.ini", std::string("name=Rec|Bot\r\npassword=") + kPassword +
                                              "\r\ndesc=A recorded bot.\r\n"
                                              "colors=##########\r\nspec=123\r\n")
                    .string();
    client = folder.write("Furcadia.exe", "").string();
    // The line "end" is there because a file's block in the transcript closes with that same word:
    // the recorder has to write it as \end, which the first test looks for.
    folder.write("notes.ini", "[book]\r\nend\r\nopened=yes\r\n");
  }
  // Call this once client has its final value, since the path is written into the file here; the
  // proxy test replaces it first. Maps=Acropolis makes that map an active one for the script's
  // replies.
  void profile(int connectClient) {
    folder.write("test.twm",
                 "[General]\r\nFurcadiaClient=" + client + "\r\nFurcadiaCharacter=" + character +
                     "\r\nOwners=Sample|Owner\r\nMaps=Acropolis\r\nConnectClient=" +
                     std::to_string(connectClient) +
                     "\r\nCloseClient=0\r\nLogo=False\r\nPort=" + std::to_string(game.port()) +
                     "\r\nScript=test.ws\r\n\r\n"
                     "[Ignores]\r\nPest\r\n");
  }
  int run(const char* program, const QStringList& args, std::string& out) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder.path().string()));
    p.start(program, args);
    EXPECT_TRUE(p.waitForStarted());
    // Waits with WaitFor rather than waitForFinished, because the world server the program talks
    // to lives in this process and has to keep answering.
    EXPECT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
    out = test::ConsoleText(p.readAllStandardOutput());
    err = test::ConsoleText(p.readAllStandardError());
    // A crash gives -1, which matches neither the 0 of an equal replay nor the 1 of a difference.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  void record() {
    std::string out;
    const int code = run(
        WYREL_HEADLESS,
        {"--profile", "test.twm", "--folder", QString::fromStdString(folder.path().string()),
         "--address", "127.0.0.1", "--port", QString::number(game.port()), "--record", "rec.txt"},
        out);
    // A failed ASSERT returns only from this function, so the tests wrap record() in
    // ASSERT_NO_FATAL_FAILURE; without it they would go on with an empty transcript.
    ASSERT_EQ(code, 0) << err;
    transcript = ReadAll(folder.path() / "rec.txt");
  }
  int replay(QStringList args, std::string& out) {
    args << "rec.txt";
    return run(WYREL_REPLAY, args, out);
  }

  test::TempFolder folder;
  sim::WorldServer game;
  std::string character, client, transcript, err;
};

// The part of a diff after its two header lines.
std::string Hunks(const std::string& diff) {
  std::size_t pos = 0;
  for (int i = 0; i < 2 && pos != std::string::npos; ++i) {
    pos = diff.find('\n', pos);
    if (pos != std::string::npos) ++pos;
  }
  return pos == std::string::npos ? diff : diff.substr(pos);
}

// The removed and added lines of a diff's hunks.
std::string Changes(const std::string& diff) {
  // The headers have to go first, since "---" and "+++" begin with the same characters as changed
  // lines.
  std::istringstream in(Hunks(diff));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && (line[0] == '-' || line[0] == '+')) out += line + "\n";
  }
  return out;
}

// Alice's first hello comes before the map, and the reply works on active maps only, so just the
// second is answered. The Awaits steps hold the server until the reply and the emote have come,
// which fixes their place in the recording.
const std::vector<std::string> kStandAloneServer = {test::kLoggedIn,
                                                    "send (Alice: hello",
                                                    "send ;acropoli.map",
                                                    "send (Alice: hello again",
                                                    test::Awaits("*Hello, Alice!*"),
                                                    "send ([ Bob whispers, \"hi there\" to you. ]",
                                                    test::Awaits("*ticks.*"),
                                                    "send (Bye.",
                                                    test::kPause,
                                                    "disconnect"};

TEST(Record, AStandAloneSessionReplaysAsRecordedAndShowsWhatAnEditedScriptChanges) {
  Recording r(kStandAloneServer);
  r.profile(0);
  ASSERT_NO_FATAL_FAILURE(r.record());
  const std::string& t = r.transcript;
  EXPECT_EQ(t.rfind("# Tesrin Wyrel 0.9.23 (wyrel-headless): a session recorded on ", 0), 0) << t;
  // Pieces with a line feed at both ends have to match whole lines. The password is masked with
  // eight asterisks although it has nine characters, so the mask does not show its length.
  for (const char* piece :
       {"\nprofile Owners=Sample|Owner\n", "\nprofile Maps=Acropolis\n", "\nignore Pest\n",
        "\nfile notes.ini\n[book]\n\\end\nopened=yes\nend\n", "\nscript\nWSPK 01.00 Wyrel\n",
        "\nprofile FurcadiaCharacter=character-without-password.txt\nconnect\n",
        "\n< (Alice: hello\n", " ;acropoli.map\n# expect console: Now on Acropolis.\n",
        "\n# expect S: \"Hello, Alice!\n", "\n# expect S: connect Rec|Bot ********\n", "\ntick",
        "\nclose\n"}) {
    EXPECT_NE(t.find(piece), std::string::npos) << piece << "\n" << t;
  }
  EXPECT_EQ(t.find(kPassword), std::string::npos) << t;
  EXPECT_EQ(t.find("Rec Bot.ini"), std::string::npos) << "the character file is not a data file";

  std::string out;
  EXPECT_EQ(r.replay({"--expect"}, out), 0) << out << r.err << t;
  EXPECT_EQ(out.rfind("wyrel-replay: no difference: ", 0), 0) << out;

  EXPECT_EQ(r.replay({"--script", "edited.ws", "--expect"}, out), 1) << r.err;
  EXPECT_EQ(out.rfind("--- rec.txt (recorded)\n+++ rec.txt with edited.ws (replayed)\n", 0), 0)
      << out;
  // The hunk has seven lines on each side: three of context, the changed greeting, and three more
  // of context.
  EXPECT_EQ(Hunks(out),
            "@@ -5,7 +5,7 @@\n"
            " S: desc A recorded bot. [Tesrin Wyrel]\n"
            " console: Alice: hello\n"
            " console: Now on Acropolis.\n"
            "-S: \"Hello, Alice!\n"
            "+S: \"Hi, Alice!\n"
            " console: Alice: hello again\n"
            " S: wh Bob You said hi there\n"
            " console: [ Bob whispers, \"hi there\" to you. ]\n")
      << out;
}

TEST(Record, AProxySessionRecordsTheClientsLinesWithoutThePassword) {
  // The server lets Alice speak only after the client's own line has come, so the login and that
  // line are recorded before the script's first reply.
  Recording r({"send (Welcome to the test server.", test::Awaits("*hello from the client*"),
               "send (Alice: hello", "send ;acropoli.map", "send (Alice: hello again",
               test::Awaits("*Hello, Alice!*"), "send ([ Bob whispers, \"hi there\" to you. ]",
               test::Awaits("*ticks.*"), test::kPause, "disconnect"});
  const fs::path clientFolder = r.folder.path() / "client";
  fs::create_directories(clientFolder);
  fs::copy_file(WYREL_FAKE_CLIENT, clientFolder / "fake-client");
  r.folder.write("client/fake-client.script", std::string("<wait>Welcome\nconnect Rec|Bot ") +
                                                  kPassword +
                                                  "\ncolor ##########!\"#\n"
                                                  "desc from the client\n\"&a note for the bot\n"
                                                  "\"hello from the client\n");
  r.client = (clientFolder / "fake-client").string();
  r.profile(1);
  ASSERT_NO_FATAL_FAILURE(r.record());
  const std::string& t = r.transcript;
  for (const char* piece :
       {"\nclient\nconnect\n", "\n> connect Rec|Bot ********\n", " desc from the client\n",
        " \"&a note for the bot\n", "\n# expect S: \"hello from the client\n",
        "\n# expect C: (Alice: hello\n", "\n# expect S: desc from the client [Tesrin Wyrel]\n"}) {
    EXPECT_NE(t.find(piece), std::string::npos) << piece << "\n" << t;
  }
  EXPECT_EQ(t.find(kPassword), std::string::npos) << t;
  EXPECT_EQ(t.find("character-without-password"), std::string::npos)
      << "the client logs in, not the bot";

  std::string out;
  EXPECT_EQ(r.replay({"--expect"}, out), 0) << out << r.err << t;
  EXPECT_EQ(r.replay({"--script", "edited.ws", "--expect"}, out), 1) << r.err;
  // Where the passed-on lines stand between the others depends on how the network grouped
  // them, so only the changed lines are compared here.
  EXPECT_EQ(Changes(out), "-S: \"Hello, Alice!\n+S: \"Hi, Alice!\n") << out;
}

}  // namespace
}  // namespace wyrel
