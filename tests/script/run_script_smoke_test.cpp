/*
 * Sends event 1 through the runner once: the (0:0) cause matches, so the effect below it must
 * reach the recording handlers as number 2 plus its line.
 */
#include <gtest/gtest.h>

#include "doubles.h"
#include "script/run_script.h"

namespace wyrel {
namespace {

TEST(RunScriptSmoke, AFiredTriggerReachesItsEffect) {
  test::TestBot t;
  test::RecordingHandlers handlers;
  t.bot.handlers = &handlers;
  t.setScript({"WSPK 01.00 Wyrel", "(0:0) When the script starts,", "(5:2) show {hello}",
               "*Endtriggers* 9999 *Endtriggers*", ""});
  RunScript(t.bot, 1);
  EXPECT_EQ(handlers.calls, std::vector<std::string>{"E 2 (5:2) show {hello}"});
}

}  // namespace
}  // namespace wyrel
