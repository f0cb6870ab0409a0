// Cause matching: by number for every event but the timer, whose rule reads the period in the
// cause line's text against the script clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles.h"
#include "script/match_cause.h"
#include "script/run_script.h"
#include "text/text.h"

namespace wyrel {
namespace {

TEST(MatchCause, AnswersTheEventOneAboveItsNumber) {
  struct Case {
    std::int16_t number, event;
    bool expected;
  } cases[] = {
      {4, 5, true},
      {5, 5, false},
      {0, 1, true},
      {3, 4, true},
      {-1, 0, true},
      // The sum is not wrapped to 16 bits: 32,767 answers no event.
      {32767, -32768, false},
      {32767, 32767, false},
      {-32768, -32767, true},
  };
  for (const auto& c : cases) {
    test::TestBot t;
    std::string line = "(0:" + std::to_string(c.number) + ") a";
    EXPECT_EQ(MatchCause(t.bot, line, c.number, c.event), c.expected) << c.number << " " << c.event;
    EXPECT_EQ(t.bot.script.currentEvent, c.event);
  }
}

TEST(MatchCause, TheTimerEventReadsThePeriodBehindThePrefix) {
  struct Case {
    const char* line;
    int t;
    bool expected;
  } cases[] = {
      {"(0:45) every {10} seconds", 0, true},
      {"(0:45) every {10} seconds", 10, true},
      {"(0:45) every {10} seconds", 3590, true},
      {"(0:45) every {10} seconds", 3595, false},
      {"(0:45) every {7} seconds", 3598, true},
      {"(0:45) every {7} seconds", 3597, false},
      {"(0:3) every {5} seconds", 15, true},  // any cause number
      {"(0:12) when words only", 0, false},   // digits in the prefix do not count
      {"(0:45) every {010} seconds", 20, true},
      {"(0:45) every {010} seconds", 21, false},
      {"(0:45) every {0} seconds", 0, false},
      {"(0:45) every {00} seconds", 10, false},
      {"(0:45) every 3 or 5", 5, false},  // the first run of digits only
      {"(0:45) every {2147483647}", 0, true},
      {"(0:45) every {2147483648}", 0, false},  // beyond 32 bits: never
      {"(0:45) every {99999999999999999999}", 0, false},
      {"(0:45)", 0, false},
      {"(0:45)x{5}", 0, false},      // no blank at or after the fifth character
      {"(0:1234567) {5}", 5, true},  // the blank behind a long prefix; 1234567 is skipped
      {"(0:4 5) {6}", 5, true},      // the first blank at or after the fifth character
  };
  for (const auto& c : cases) {
    test::TestBot t;
    t.bot.script.scriptClockMinutes = static_cast<std::int16_t>(c.t / 60);
    t.bot.script.scriptClockSeconds = static_cast<std::int16_t>(c.t % 60);
    std::string line = c.line;
    EXPECT_EQ(MatchCause(t.bot, line, 45, 46), c.expected) << c.line << " at " << c.t;
    EXPECT_EQ(t.bot.script.currentEvent, 46);
  }
}

TEST(MatchCause, SubstitutesTheLineWhileCurrentEventIsStillUnset) {
  test::TestBot t;
  t.bot.game.mapName = "every {4}";
  t.bot.game.speakerName = "Speaker";
  t.bot.script.currentEvent = -1;
  t.bot.script.scriptClockSeconds = 8;
  std::string line = "(0:45) [map] by [player]";
  EXPECT_TRUE(MatchCause(t.bot, line, 45, 4 + 42));
  EXPECT_EQ(line, "(0:45) every {4} by [player]");
}

// The tick advances the clock and raises the timer event; a runner's first cause line leaves
// currentEvent at 46 whatever its number.
TEST(ScriptClock, TicksWrapEveryHourAndRaiseTheTimerEvent) {
  test::TestBot t;
  test::RecordingHandlers handlers;
  t.bot.handlers = &handlers;
  t.setScript({"WSPK 01.00 Wyrel", "(0:12) every {7} seconds", "(5:2) x", "(0:3) a"});
  std::vector<int> fired;
  for (int tick = 1; tick <= 3600 + 14; ++tick) {
    const auto before = handlers.calls.size();
    OnScriptTimer(t.bot);
    if (handlers.calls.size() != before) fired.push_back(tick);
  }
  // t after a tick is the tick count modulo 3,600: 3,598 is a multiple of 7, and so is t = 0
  // two seconds later.
  ASSERT_GE(fired.size(), 4u);
  EXPECT_EQ(fired[0], 7);
  EXPECT_EQ(fired[fired.size() - 4], 3598);
  EXPECT_EQ(fired[fired.size() - 3], 3600);
  EXPECT_EQ(fired[fired.size() - 2], 3607);
  EXPECT_EQ(fired.back(), 3614);
  EXPECT_EQ(t.bot.script.scriptClockMinutes, 0);
  EXPECT_EQ(t.bot.script.scriptClockSeconds, 14);
  EXPECT_EQ(t.bot.script.currentEvent, 46);  // the last line is a cause line
}

TEST(ScriptClock, TheFirstCauseLineSetsCurrentEventToTheTimerEvent) {
  test::TestBot t;
  std::vector<std::int16_t> seen;
  struct Seeing : test::RecordingHandlers {
    Bot* bot;
    std::vector<std::int16_t>* seen;
    void executeEffect(std::string& line, std::int16_t number) override {
      seen->push_back(bot->script.currentEvent);
      RecordingHandlers::executeEffect(line, number);
    }
  } handlers;
  handlers.bot = &t.bot;
  handlers.seen = &seen;
  t.bot.handlers = &handlers;
  t.setScript(
      {"WSPK 01.00 Wyrel", "(0:0) every {1}", "(5:2) x", "*Endtriggers* 1 *Endtriggers*", ""});
  RunScript(t.bot, 46);
  EXPECT_EQ(seen, std::vector<std::int16_t>{46});
}

}  // namespace
}  // namespace wyrel
