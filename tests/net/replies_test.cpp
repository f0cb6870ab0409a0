/*
 * Feeds server lines to the parser and checks which whispers the bot obeys, answers, hands to the
 * script or merely shows. The outcome depends on the sender's portrait code as well as on the
 * text, so a portrait line is normally parsed just before its whisper. Results are read from four
 * places: the text sent to the server, the recorded script events, the console and the stopped
 * flag.
 */
#include <gtest/gtest.h>

#include "parser_fixture.h"

namespace wyrel::test {
namespace {

std::string WhisperFrom(const std::string& name, const std::string& text) {
  return "([ " + name + " whispers, \"" + text + "\" to you. ]";
}

class RepliesTest : public ParserTest {
 protected:
  // The portrait the server announces before the whisper it belongs to.
  void Whisper(const std::string& portrait, const std::string& name, const std::string& text) {
    Parse(portrait);
    Parse(WhisperFrom(name, text));
  }
};

const std::string kStaff = "]-#BA";
const std::string kPlayer = "]-#A#SBBBBBBBBmfz";
const std::string kAbout =
    "This bot runs on a program by the Tesrin Wyrel developers. Questions: Tesrin Wyrel forum "
    "(https://tesrinwyrel.example.org/forum). Download: https://tesrinwyrel.example.org/download "
    "[Press F8 now] [Tesrin Wyrel 0.9.23]";
const std::string kHelp =
    "If this bot is causing problems then any Guardian may whisper 'shut down' (without the "
    "quotes) to it in order to shut it down.";

TEST_F(RepliesTest, StaffShutDownStopsTheBot) {
  Whisper(kStaff, "Guard", "shut down");
  EXPECT_EQ(log.events, Events{event::kDisconnected});  // the session's, not the whisper's
  EXPECT_TRUE(game().stopped);
  EXPECT_FALSE(t.server.connected());
  EXPECT_TRUE(console().empty());  // not even the whisper itself
  Parse("(Bob: anyone there?");
  EXPECT_TRUE(console().empty());
}

TEST_F(RepliesTest, ShutDownFromAnIgnoredStaffMemberStillCounts) {
  t.bot.profile.ignores = {"Guard"};
  // Puts the code into the game state directly, so only the whisper is parsed here. The ignore
  // list names the sender, yet the command still has to work.
  game().portraitCode = "B";
  Parse(WhisperFrom("Guard", "shut down"));
  EXPECT_TRUE(game().stopped);
  EXPECT_FALSE(t.server.connected());
}

struct RefusedCase {
  const char* why;
  std::string portrait;
  std::string text;
};

TEST_F(RepliesTest, RefusedCommandsAreSilentAndRaiseNothing) {
  const RefusedCase cases[] = {
      {"shut down from a player", kPlayer, "shut down"},
      {"shut down from an unknown code", "]-#BE", "shut down"},
      {"another spelling from staff", kStaff, "Shut Down"},
      {"another spelling from a player", kPlayer, "SHUT DOWN"},
      {"help asked by a player", "]-#BE", "wyrel-help"},
      {"help asked without a portrait code", kPlayer, "Wyrel-Help"},
  };
  for (const auto& c : cases) {
    // The rows share one bot, so each feeds its own portrait first; otherwise the code from the
    // row before would decide the result.
    Whisper(c.portrait, "Bob", c.text);
    EXPECT_EQ(log.events, Events{}) << c.why;
    EXPECT_FALSE(game().stopped) << c.why;
    EXPECT_TRUE(t.server.connected()) << c.why;
    EXPECT_EQ(sent(), "") << c.why;
  }
  // Refused commands are still shown: six rows leave six console entries, and the portrait lines
  // add none. An obeyed shut down leaves the console empty.
  EXPECT_EQ(console().size(), std::size(cases));
}

struct AnswerCase {
  std::string portrait;
  std::string text;
  std::string reply;
};

TEST_F(RepliesTest, AboutAndHelpWhispersGoOutExactly) {
  const AnswerCase cases[] = {
      {kPlayer, "botstat", "wh Bob|Smith " + kAbout + "\n"},
      {kPlayer, "BOTSTAT", "wh Bob|Smith " + kAbout + "\n"},
      {kPlayer, "Tesrin Wyrel", "wh Bob|Smith " + kAbout + "\n"},
      {kStaff, "wyrel-help", "wh Bob|Smith " + kHelp + "\n"},
      {"]-#BD", "WYREL-HELP", "wh Bob|Smith " + kHelp + "\n"},
  };
  for (const auto& c : cases) {
    // Sent text accumulates across rows, so it is cleared to compare one reply at a time.
    t.server.sent.clear();
    Whisper(c.portrait, "Bob|Smith", c.text);
    EXPECT_EQ(sent(), c.reply) << c.text;
    EXPECT_EQ(log.events, Events{}) << c.text;
  }
}

TEST_F(RepliesTest, AboutWhisperNamesTheConfiguredForumAndSite) {
  t.bot.settings.helpForumName = "The Den";
  t.bot.settings.helpForumUrl = "https://den.example.net";
  t.bot.settings.updatePackageUrl = "https://get.example.net/wyrel";
  Whisper(kPlayer, "Amy", "botstat");
  EXPECT_EQ(sent(),
            "wh Amy This bot runs on a program by the Tesrin Wyrel developers. Questions: The "
            "Den (https://den.example.net). Download: https://get.example.net/wyrel [Press F8 "
            "now] [Tesrin Wyrel 0.9.23]\n");
}

TEST_F(RepliesTest, IgnoredPlayersAreNeitherAnsweredNorHeard) {
  // The entry differs from the sender "Bob|Smith" in case and in having a space for the pipe, so a
  // match must disregard both differences.
  t.bot.profile.ignores = {"bob smith"};
  Whisper(kPlayer, "Bob|Smith", "BOTSTAT");
  Whisper(kStaff, "Bob|Smith", "wyrel-help");
  Whisper(kPlayer, "Bob|Smith", "hello");
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(log.events, Events{});
  // Ignoring stops the reply and the event but not the display, where the pipe in the name appears
  // as a space.
  EXPECT_EQ(console().back(), "[ Bob Smith whispers, \"hello\" to you. ]");
}

TEST_F(RepliesTest, OrdinaryWhisperGoesToTheScript) {
  Whisper(kStaff, "Bob", "hello");
  // The staff portrait alone does not make a whisper a command: text that matches none raises
  // event 7.
  EXPECT_EQ(log.events, Events{7});
  EXPECT_EQ(log.seen.at(0).speakerName, "Bob");
  EXPECT_EQ(log.seen.at(0).messageText, "hello");
  EXPECT_EQ(sent(), "");
}

}  // namespace
}  // namespace wyrel::test
