// The session recorder against the engine with test doubles, and the recording replayed in the
// same process: what the replay sends and shows must be what the recording wrote.
#include "net/session_recorder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "doubles.h"
#include "line_diff.h"
#include "net/session.h"
#include "script/match_cause.h"
#include "transcript.h"

namespace wyrel::record {
namespace {

// Parses and runs the transcript in a new temporary folder, so the data files the script reads
// have to come from the transcript's own file blocks. A transcript that doesn't parse fails the
// test and gives an empty list. A failed run also fails the test, but the lines printed up to then
// are still returned, so the caller's diff shows how far it got.
std::vector<std::string> Replayed(const std::string& transcript) {
  replay::SyntaxError error;
  const auto steps = replay::ParseTranscript(transcript, error);
  EXPECT_TRUE(steps.has_value()) << error.line << ": " << error.message << "\n" << transcript;
  if (!steps) return {};
  test::TempFolder folder;
  replay::ReplayOptions options;
  options.folder = folder.path();
  std::ostringstream out, err;
  EXPECT_TRUE(replay::RunTranscript(*steps, options, out, err)) << err.str();
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(Visible(line));
  return lines;
}

// A test bot with a session, a script that answers speech with a random line of words.ini, and a
// recorder that stays idle until begin().
struct Recorded : test::TestBot {
  Recorded() {
    AttachSession(bot);
    bot.profile.owners = "Sam";
    setScript({"WSPK 01.00 Wyrel", "(0:3) When someone says something,",
               "     (5:91) in the section {words} of the data file {words}, store a random line "
               "in the variable {w}.",
               "     (5:2) show the message {[player] gets [w]} in the console and in an attached "
               "game client.",
               "end", "*Endtriggers* 9999 *Endtriggers*"});
    // The data line "end" is the same text that closes a file block in a transcript, so the
    // recording has to escape it as "\end" or the replayed file would stop after apple.
    folder.write("words.ini", "[words]\r\napple\r\nend\r\npear\r\n");
    folder.write("settings.ini", "[Console]\r\nScrollback=10\r\n");
  }
  // ASSERT_TRUE leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
  // end their own test when the file can't be opened.
  void begin() {
    std::string error;
    ASSERT_TRUE(recorder.begin(folder.path() / "rec.txt", error)) << error;
    recorder.writeHeader();
  }
  // The state is set first, so the listener finds the socket already connected when onConnect
  // reaches it.
  void openServer() {
    server.setState(SocketState::Connected);
    server.listener()->onConnect();
  }
  // As a member of the derived struct it is built after the bot in the base and destroyed before
  // it, so the bot outlives the recorder.
  SessionRecorder recorder{bot, "test"};
};

TEST(SessionRecorder, AProxySessionReplaysWithTheSameDrawsReceptionsAndOddBytes) {
  Recorded r;
  r.bot.profile.connectClient = 1;
  // The section has three lines, and the draw 0.9 picks the last, pear; the console check further
  // down depends on it.
  r.random.values = {0.9};
  ASSERT_NO_FATAL_FAILURE(r.begin());
  r.client.setState(SocketState::Connected);
  r.client.listener()->onConnectionRequest(3);
  r.openServer();
  // Two lines in one delivery: the first is recorded with ">", the second with ">+", which keeps
  // them together on replay. The server side does the same with "<" and "<+".
  r.client.deliver("connect Sam|Bot secret\n\"hello\n");
  r.server.deliver("(Alice: hi\n(Bob: yo\n");
  // Two timer runs in a row are folded into a single "tick 2".
  OnScriptTimer(r.bot);
  OnScriptTimer(r.bot);
  // Bytes a plain line can't carry switch the recording to the escaped "<<" form. The text \x01,
  // four characters, gets a doubled backslash, while the real byte 1 becomes \x01, so the two stay
  // distinct on replay.
  r.server.deliver("(Carol: x\r\n(\\x01 tab\tand \x01\n");
  r.server.setState(SocketState::Closed);
  r.server.listener()->onClose();
  r.recorder.stop();

  const std::string t = r.folder.read("rec.txt");
  // The leading newline in each piece ties the match to the start of a line.
  for (const char* piece :
       {"\nfile words.ini\n[words]\napple\n\\end\npear\nend\n", "\n\\end\n*Endtriggers*",
        "\nclient\nconnect\n", "\n> connect Sam|Bot ********\n>+ \"hello\n",
        "\n< (Alice: hi\nrandom 0.9\n", "\n<+ (Bob: yo\n", "\ntick 2\n", "\n<< (Carol: x\\r\\n\n",
        "\n<<+ (\\\\x01 tab\\tand \\x01\\n\n", "\nclose\n"}) {
    EXPECT_NE(t.find(piece), std::string::npos) << piece << "\n" << t;
  }
  EXPECT_EQ(t.find("secret"), std::string::npos);
  EXPECT_EQ(t.find("Scrollback"), std::string::npos) << "the settings are not a data file";

  const auto recorded = replay::RecordedOutput(t);
  // Two empty lists would also compare as equal, so the diff below means something only if there
  // is output.
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(replay::UnifiedDiff(recorded, Replayed(t), "recorded", "replayed"), "") << t;
  // The diff proves only that both runs agree; this pins what they agree on.
  EXPECT_NE(std::find(recorded.begin(), recorded.end(), "console: Alice gets [pear]"),
            recorded.end());
  // The bot is as it was before the recording.
  EXPECT_EQ(r.bot.sckServer, &r.server);
  EXPECT_EQ(r.bot.sckClient, &r.client);
  EXPECT_EQ(r.bot.shell, &r.shell);
  EXPECT_EQ(r.bot.random, &r.random);
  EXPECT_EQ(r.bot.observer, nullptr);
}

TEST(SessionRecorder, AStandAloneLoginIsRecordedWithoutThePassword) {
  Recorded r;
  r.folder.write("Me.ini",
                 "name=Sam|Bot\r\npassword=hunter2\r\ndesc=Mine\r\ncolors=0123456789\r\n"
                 "spec=105\r\n");
  // Unlike the character file, which is recorded with its password line left out, this file is
  // skipped whole and a note takes its place. The capital P shows that the key is matched in any
  // capitals.
  r.folder.write("copy.ini", "[x]\r\nPassword=hunter2\r\n");
  r.bot.profile.setFurcadiaCharacter((r.folder.path() / "Me.ini").string());
  ASSERT_NO_FATAL_FAILURE(r.begin());
  r.openServer();
  r.recorder.stop();
  const std::string t = r.folder.read("rec.txt");
  EXPECT_EQ(t.find("hunter2"), std::string::npos) << t;
  EXPECT_NE(t.find("# copy.ini holds a password line and is not recorded\n"), std::string::npos);
  // The file and the profile line that points to it come before connect, so the replay has its
  // character when the login starts.
  EXPECT_NE(t.find("\nfile character-without-password.txt\nname=Sam|Bot\ndesc=Mine\n"
                   "colors=0123456789\nspec=105\nend\n"
                   "profile FurcadiaCharacter=character-without-password.txt\nconnect\n"),
            std::string::npos)
      << t;
  EXPECT_EQ(replay::UnifiedDiff(replay::RecordedOutput(t), Replayed(t), "recorded", "replayed"), "")
      << t;
}

TEST(SessionRecorder, StopsAtItsSizeLimitAndSaysSo) {
  Recorded r;
  // The 200 lines below come to about 8,700 bytes, over twice this limit, so the recorder has to
  // stop partway through the loop.
  r.bot.settings.recordLimitBytes = 4096;
  std::vector<std::string> told;
  r.recorder.stoppedByItself = [&](const std::string& why) { told.push_back(why); };
  ASSERT_NO_FATAL_FAILURE(r.begin());
  r.openServer();
  for (int i = 0; i < 200; ++i)
    r.server.deliver("(Alice: a line of some forty characters " + std::to_string(i) + "\n");
  const std::string t = r.folder.read("rec.txt");
  // The closing note counts towards the limit, so room must be kept for it. The lower bound
  // catches a recorder that gives up much too early.
  EXPECT_LE(t.size(), 4096u);
  EXPECT_GT(t.size(), 3500u);
  const std::string last = "# the recording ends here: it reached its size limit of 4096 bytes\n";
  ASSERT_GE(t.size(), last.size());
  EXPECT_EQ(t.substr(t.size() - last.size()), last);
  EXPECT_EQ(told, std::vector<std::string>{
                      "the recording stopped: it reached its size limit of 4096 bytes"});
  EXPECT_FALSE(r.recorder.recording());
  EXPECT_EQ(r.bot.sckServer, &r.server);
  EXPECT_EQ(r.bot.observer, nullptr);
  // The bot goes on without it.
  r.server.deliver("(Bob: still here\n");
  EXPECT_EQ(r.shell.console.back(), "Bob: still here");
  EXPECT_EQ(r.folder.read("rec.txt"), t);
}

// Two lists of lines and the exact diff expected for them, with "f" and "t" as the file names;
// equal lists give an empty text.
struct DiffCase {
  std::vector<std::string> from, to;
  const char* diff;
};

TEST(UnifiedDiff, PrintsHunksAsDiffDoes) {
  const DiffCase cases[] = {
      {{"a", "b"}, {"a", "b"}, ""},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9"},
       {"1", "2", "3", "4", "x", "6", "7", "8", "9"},
       "--- f\n+++ t\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+x\n 6\n 7\n 8\n"},
      {{"a", "b"}, {"new", "a", "b"}, "--- f\n+++ t\n@@ -1,2 +1,3 @@\n+new\n a\n b\n"},
      {{"a", "b", "c"}, {"a", "c"}, "--- f\n+++ t\n@@ -1,3 +1,2 @@\n a\n-b\n c\n"},
      {{}, {"only"}, "--- f\n+++ t\n@@ -0,0 +1 @@\n+only\n"},
      // Changes more than six unchanged lines apart make two hunks.
      {{"x", "1", "2", "3", "4", "5", "6", "7", "y"},
       {"X", "1", "2", "3", "4", "5", "6", "7", "Y"},
       "--- f\n+++ t\n@@ -1,4 +1,4 @@\n-x\n+X\n 1\n 2\n 3\n@@ -6,4 +6,4 @@\n 5\n 6\n 7\n-y\n"
       "+Y\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(replay::UnifiedDiff(c.from, c.to, "f", "t"), c.diff);
  }
}

}  // namespace
}  // namespace wyrel::record
