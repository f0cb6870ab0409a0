// Triggers fired by the runner with the engine's own effects, checked at the server socket,
// the console, the variables and the data files.
#include <gtest/gtest.h>

#include "doubles.h"
#include "script/run_script.h"

namespace wyrel {
namespace {

TEST(RunScriptWithEffects, AFiredTriggerSendsItsCommandsInOrder) {
  test::TestBot t;
  t.connectServer();
  t.bot.profile.maps = "The Vinca";
  t.bot.game.mapName = "the|vinca";
  t.setScript({
      "WSPK 01.00 Wyrel",
      "(0:0) When the script starts,",
      "(5:2) show {ready on [map]}",
      "(0:3) When somebody says something,",
      "(5:68) set variable {count} and store {0}",
      "(5:69) add {count} {1.5}",
      "(5:8) say {Hello [player], count [count]}",
      "(5:11) whisper {hi there} to {Ann Lee}",
      "(5:73) write {greeted}{visitors}{[count]}{[player]}",
      "(5:22) move {9s}",
      "(5:53) roll {2} dice of {6} sides",
      "*Endtriggers* 9999 *Endtriggers*",
      "",
  });

  RunScript(t.bot, 1);
  EXPECT_EQ(t.shell.console, std::vector<std::string>{"ready on the|vinca"});
  EXPECT_TRUE(t.server.sent.empty());

  t.bot.game.speakerName = "Bo";
  t.bot.game.messageText = "hello";
  RunScript(t.bot, 4);
  EXPECT_EQ(t.server.sent,
            (std::vector<std::string>{"\"Hello Bo, count 1.5\n", "wh Ann|Lee hi there\n",
                                      "m 9\nsit\n", "\"ROLL 2d6\n"}));
  EXPECT_EQ(t.bot.variables.rows(), (std::vector<VariableRow>{{"[count]", "1.5"}}));
  EXPECT_EQ(t.folder.read("visitors.ini"), "[greeted]\r\nBo=1.5\r\n");

  // Off the listed maps the gated effects keep quiet; the others still act.
  t.server.sent.clear();
  t.bot.game.mapName = "Meovanni";
  t.bot.game.speakerName = "Cy";
  RunScript(t.bot, 4);
  EXPECT_EQ(t.server.sent, std::vector<std::string>{"m 9\nsit\n"});
  EXPECT_EQ(t.folder.read("visitors.ini"), "[greeted]\r\nBo=1.5\r\nCy=1.5\r\n");
}

}  // namespace
}  // namespace wyrel
