// Texts that grow with every layer of substitution or every use of a variable stop at the
// limit: the bot goes on answering, with cut lines and a word in the log.
#include <gtest/gtest.h>

#include <string>

#include "doubles.h"
#include "net/session.h"
#include "script/match_cause.h"
#include "script/run_script.h"

namespace wyrel {
namespace {

TEST(BoundedGrowth, AnEchoBotCutsASpokenLineThatExpandsItselfAtEveryLayer) {
  test::TestBot t;
  t.connectServer();
  AttachSession(t.bot);
  t.bot.profile.maps = "Here";
  t.bot.game.mapName = "Here";
  t.setScript({"WSPK 01.00 Wyrel", "(0:3) When someone says something,", "(5:8) say {[message]}",
               "*Endtriggers* 9999 *Endtriggers*", ""});
  std::string words;
  for (int k = 2; k <= 32; ++k) {
    const std::string word = "[word" + std::to_string(k) + "]";
    words += (words.empty() ? "" : " ") + word + word;
  }
  t.server.deliver("(Bob: " + words + "\n");
  t.server.deliver("(Bob: hi\n");

  ASSERT_EQ(t.server.sent.size(), 2u);
  const std::size_t limit = t.bot.settings.substitutionLimit;
  EXPECT_LE(t.server.sent[0].size(), limit + 2);  // the quote and the line feed
  EXPECT_GT(t.server.sent[0].size(), limit / 2);
  EXPECT_EQ(t.server.sent[0].back(), '\n');
  EXPECT_EQ(t.server.sent[1], "\"hi\n");
  ASSERT_FALSE(t.logs.empty());
  EXPECT_NE(t.logs[0].find("cut"), std::string::npos) << t.logs[0];
}

TEST(BoundedGrowth, VariablesThatDoubleThroughThemselvesOrEachOtherStayWithinTheLimit) {
  test::TestBot t;
  const std::size_t limit = t.bot.settings.substitutionLimit;
  t.setScript({"WSPK 01.00 Wyrel", "(0:45) Every {1} seconds,",
               "(5:68) set the variable {self} and store {x[self][self]}",
               "(5:68) set the variable {one} and store {[two][two]}",
               "(5:68) set the variable {two} and store {y[one][one]}",
               "*Endtriggers* 9999 *Endtriggers*", ""});
  for (int tick = 0; tick < 40; ++tick) OnScriptTimer(t.bot);
  for (const char* name : {"[self]", "[one]", "[two]"}) {
    const VariableRow* row = t.bot.variables.find(name);
    ASSERT_NE(row, nullptr) << name;
    // Grown for a while, then held: a line cut at the limit loses its closing brace and
    // stores nothing.
    EXPECT_LE(row->value.size(), limit) << name;
    EXPECT_GT(row->value.size(), 300u) << name;
  }
  EXPECT_EQ(t.bot.variables.find("[self]")->value.substr(0, 3), "xxx");
  EXPECT_FALSE(t.logs.empty());

  // A smaller limit from the settings holds as well.
  t.bot.settings.substitutionLimit = 1000;
  t.bot.variables.clear();
  for (int tick = 0; tick < 20; ++tick) OnScriptTimer(t.bot);
  EXPECT_LE(t.bot.variables.find("[self]")->value.size(), 1000u);
  EXPECT_GT(t.bot.variables.find("[self]")->value.size(), 250u);
}

// A script that keeps what each speaker says in a variable named after the line lets remote
// players make as many variables as they send lines: past the settings' bounds no new one is
// made, an existing one still changes, and the log says so once.
TEST(BoundedGrowth, RemotePlayersCannotMakeVariablesWithoutBound) {
  test::TestBot t;
  t.connectServer();
  AttachSession(t.bot);
  t.bot.settings.maxVariables = 50;
  t.bot.settings.maxVariableBytes = 64 * 1024;
  t.setScript({"WSPK 01.00 Wyrel", "(0:3) When someone says something,",
               "(5:68) set the variable {[message]} and store {[message][message]}",
               "*Endtriggers* 9999 *Endtriggers*", ""});
  const std::string filler(1000, 'x');
  for (int i = 0; i < 200; ++i) t.server.deliver("(Bob: v" + std::to_string(i) + filler + "\n");
  EXPECT_LE(t.bot.variables.bytes(), 64u * 1024);
  // Each holds about 3 KB: a name of 1 KB and its value twice.
  EXPECT_EQ(t.bot.variables.rows().size(), 21u) << "as many as fit in the bytes";
  ASSERT_EQ(t.logs.size(), 1u);
  EXPECT_NE(t.logs[0].find("no script variable grows past 65536 bytes"), std::string::npos)
      << t.logs[0];
  // An existing one can still be set, within the bytes.
  t.server.deliver("(Bob: v0" + filler + "\n");
  EXPECT_EQ(t.bot.variables.rows().size(), 21u);

  t.bot.variables.clear();
  t.bot.settings.maxVariableBytes = 64 * 1024 * 1024;
  for (int i = 0; i < 200; ++i) t.server.deliver("(Bob: w" + std::to_string(i) + "\n");
  EXPECT_EQ(t.bot.variables.rows().size(), 50u);
  ASSERT_EQ(t.logs.size(), 2u);
  EXPECT_NE(t.logs[1].find("no new script variable is made past 50"), std::string::npos)
      << t.logs[1];
  t.server.deliver("(Bob: w3\n");
  EXPECT_EQ(t.bot.variables.find("[w3]")->value, "w3w3");
  EXPECT_EQ(t.logs.size(), 2u);
}

TEST(BoundedGrowth, AValueReadIntoAVariableIsCutAtTheLimit) {
  test::TestBot t;
  t.bot.settings.substitutionLimit = 300;
  t.setScript({"WSPK 01.00 Wyrel", "(0:0) start",
               "(5:68) set the variable {v} and store {" + std::string(500, 'a') + "}",
               "*Endtriggers* 9999 *Endtriggers*", ""});
  RunScript(t.bot, 1);
  EXPECT_EQ(t.bot.variables.find("[v]")->value, std::string(300, 'a'));
  ASSERT_EQ(t.logs.size(), 1u);
  EXPECT_NE(t.logs[0].find("[v]"), std::string::npos) << t.logs[0];
}

}  // namespace
}  // namespace wyrel
