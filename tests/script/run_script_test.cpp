// How the runner groups lines into triggers and what it hands over, case by case. Every case
// runs through the real runner and the line-by-line one, so the oracle of the differential
// test is held to the same rules.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "doubles.h"
#include "reference_runner.h"
#include "script/run_script.h"
#include "text/text.h"

namespace wyrel {
namespace {

using Runner = void (*)(Bot&, std::int16_t);
// Parallel to kRunnerNames: the loops below use one index r with a fixed bound of 2 for both
// arrays, so the two must keep the same order, and a further runner needs the bounds changed too.
const Runner kRunners[] = {&RunScript, &test::ReferenceRunScript};
const char* const kRunnerNames[] = {"prepared", "reference"};

// Accepted in different letter case, but a blank before or after it makes the runner refuse the
// script.
const std::string kHeader = "WSPK 01.00 Wyrel";
// Ends the search for causes, yet not the search for effects: an effect right behind it still runs
// with the last trigger, and the cause search then goes on from there.
const std::string kFooter = "*Endtriggers* 9999 *Endtriggers*";

// The closing "" in a list keeps the line before it from being the last line of the text. An
// effect or condition in last place is not run, which the cases without the "" check.
std::string Script(std::vector<std::string> lines) {
  return text::JoinCrLf(lines);
}

TEST(RunScript, GroupsLinesIntoTriggers) {
  using V = std::vector<std::string>;
  // Traced for "every condition is asked": event 4 matches (0:3), the answers false and true go to
  // (1:5) and (1:6), so both C calls are recorded, but the one failure keeps (5:2) from running.
  struct Case {
    const char* name;
    std::string script;
    // Events count one higher than causes: event 4 fires (0:3) and event 1 fires (0:0).
    std::int16_t event;
    // Answers for the conditions, used in the order they are asked; with an empty queue the
    // conditions hold, as the case "all conditions hold" relies on.
    std::deque<bool> answers;
    // A call is recorded as C for a condition or E for an effect, then the parsed number, then the
    // trimmed line. The number shows how the prefix was read: (5:4.5) gives 4, the unreadable
    // (5:x) gives 0, and (5:2 x without its bracket gives -1.
    V expected;
    // Set by the last line looked at as a possible cause, the footer not counted: a cause line,
    // matching or not, leaves the event, another line leaves -1. After a trigger that did not run,
    // its remaining lines are looked at this way too, so in the first consecutive-cause case
    // (5:10) x leaves -1. The value is 0 where the header is refused or stands alone.
    std::int16_t finalEvent;
  } cases[] = {
      {"the header in any letter case",
       Script({"wSpK 01.00 wYrEl", "(0:0) a", "(5:2) {hello}", kFooter, ""}),
       1,
       {},
       {"E 2 (5:2) {hello}"},
       1},
      {"a header with a leading blank is refused",
       Script({" " + kHeader, "(0:0) a", "(5:2) x", kFooter, ""}),
       1,
       {},
       {},
       0},
      {"a header with a trailing blank is refused",
       Script({kHeader + " ", "(0:0) a", "(5:2) x", kFooter, ""}),
       1,
       {},
       {},
       0},
      {"a header alone", kHeader, 1, {}, {}, 0},
      {"consecutive causes: the first matches but the next line is a cause",
       Script({kHeader, "(0:3) a", "(0:4) b", "(5:10) x", kFooter, ""}),
       4,
       {},
       {},
       -1},
      {"consecutive causes: the last one decides",
       Script({kHeader, "(0:3) a", "(0:4) b", "(5:10) x", kFooter, ""}),
       5,
       {},
       {"E 10 (5:10) x"},
       5},
      {"every condition is asked, also after one failed",
       Script({kHeader, "(0:3) a", "(1:5) {a}", "(1:6) {b}", "(5:2) c", kFooter, ""}),
       4,
       {false, true},
       {"C 5 (1:5) {a}", "C 6 (1:6) {b}"},
       -1},
      {"all conditions hold",
       Script({kHeader, "(0:3) a", "(1:5) {a}", "(1:6) {b}", "(5:2) c", kFooter, ""}),
       4,
       {},
       {"C 5 (1:5) {a}", "C 6 (1:6) {b}", "E 2 (5:2) c"},
       4},
      {"a condition after the first effect is skipped",
       Script({kHeader, "(0:3) a", "(5:2) x", "(1:5) {a}", "(5:3) y", kFooter, ""}),
       4,
       {false},
       {"E 2 (5:2) x", "E 3 (5:3) y"},
       4},
      {"a category-7 line ends the condition block and is skipped",
       Script({kHeader, "(0:3) a", "(7:1) x", "(1:5) {a}", "(5:2) y", kFooter, ""}),
       4,
       {},
       {"E 2 (5:2) y"},
       4},
      {"blank and commentary lines do not break a trigger",
       Script({kHeader, "(0:3) a", "", "a comment", "(1:5) {a}", "   ", "(5:2) y", kFooter, ""}),
       4,
       {},
       {"C 5 (1:5) {a}", "E 2 (5:2) y"},
       4},
      {"lines are trimmed before they are handed over",
       Script({kHeader, "  (0:3) a  ", " (1:5) {a} ", "   (5:2) y ", kFooter, ""}),
       4,
       {},
       {"C 5 (1:5) {a}", "E 2 (5:2) y"},
       4},
      {"a text with LF line breaks only is one line",
       kHeader + "\n(0:0) a\n(5:2) x\n" + kFooter + "\n",
       1,
       {},
       {},
       0},
      {"a footer behind a blank is no footer",
       Script({kHeader, "(0:5) a", "(5:2) x", " " + kFooter, "(0:0) b", "(5:3) y", kFooter, ""}),
       1,
       {},
       {"E 3 (5:3) y"},
       1},
      {"a footer behind a blank that a scan of the run trimmed ends the run",
       Script({kHeader, "(0:0) a", "(1:1) {c}", " " + kFooter, "(0:0) b", "(5:3) y", kFooter, ""}),
       1,
       {false},
       {"C 1 (1:1) {c}"},
       -1},
      {"the footer ends the cause scan",
       Script({kHeader, "(0:1) a", kFooter, "(0:0) b", "(5:3) y", ""}),
       1,
       {},
       {},
       1},
      {"an effect as the very last line never runs",
       Script({kHeader, "(0:0) a", "(5:2) x", "(5:3) y"}),
       1,
       {},
       {"E 2 (5:2) x"},
       -1},
      {"an effect after the footer runs with the last trigger",
       Script({kHeader, "(0:0) a", "(5:2) x", kFooter, "(5:3) y", ""}),
       1,
       {},
       {"E 2 (5:2) x", "E 3 (5:3) y"},
       -1},
      {"a cause behind an effect after the footer is examined: the effect scan jumped the footer",
       Script({kHeader, "(0:0) a", "(5:2) x", kFooter, "(5:3) y", "(0:0) b", "(5:4) z", ""}),
       1,
       {},
       {"E 2 (5:2) x", "E 3 (5:3) y", "E 4 (5:4) z"},
       -1},
      {"no footer: every line is examined",
       Script({kHeader, "(0:1) a", "(0:0) b", "(5:2) x", ""}),
       1,
       {},
       {"E 2 (5:2) x"},
       -1},
      {"a cause line as the last line leaves currentEvent at the event",
       Script({kHeader, "(0:0) a", "(5:2) x", "(0:7) b"}),
       1,
       {},
       {"E 2 (5:2) x"},
       1},
      {"a cause line needs a blank behind its prefix",
       Script({kHeader, "(0:0)", "(5:2) x", "x (0:0) y", "(5:3) z", kFooter, ""}),
       1,
       {},
       {},
       -1},
      {"a line without a digit category is passed over by the condition scan",
       Script({kHeader, "(0:0) a", "(x:1) y", "(1:4) {b}", "(5:2) z", kFooter, ""}),
       1,
       {},
       {"C 4 (1:4) {b}", "E 2 (5:2) z"},
       1},
      {"an unreadable effect number ends the condition block",
       Script({kHeader, "(0:0) a", "(5:x) w", "(1:2) {a}", "(5:3) z", kFooter, ""}),
       1,
       {},
       {"E 0 (5:x) w", "E 3 (5:3) z"},
       1},
      {"a condition line without a readable number is skipped",
       Script({kHeader, "(0:0) a", "(1:abc) {y}", "(1:2) {a}", "(5:3) z", kFooter, ""}),
       1,
       {},
       {"C 2 (1:2) {a}", "E 3 (5:3) z"},
       1},
      {"effect numbers are read as numbers and rounded",
       Script({kHeader, "(0:0) a", "(5:2.5) x", "(5: 4x) y", "(5:32767) z", "(5:9", kFooter, ""}),
       1,
       {},
       {"E 2 (5:2.5) x", "E 4 (5: 4x) y", "E 32767 (5:32767) z"},
       -1},
      {"a cause needs \") \" behind its \":\", not behind its number",
       Script({kHeader, "(0:1)x) y", "(5:2) x", "(0;1) a", "(5:3) y", kFooter, ""}),
       2,
       {},
       {"E 2 (5:2) x"},
       -1},
      {"a condition line needs no blank behind its prefix",
       Script({kHeader, "(0:0) a", "(1:5)", "(1:6){b}", "(5:2) y", kFooter, ""}),
       1,
       {},
       {"C 5 (1:5)", "C 6 (1:6){b}", "E 2 (5:2) y"},
       1},
      {"a condition as the very last line is never asked",
       Script({kHeader, "(0:0) a", "(1:5) {a}"}),
       1,
       {},
       {},
       -1},
      {"a cause that does not match still leaves currentEvent at the event",
       Script({kHeader, "(0:0) a", "(5:2) x", "(0:9) b", kFooter, ""}),
       1,
       {},
       {"E 2 (5:2) x"},
       1},
      {"a non-digit or blank category behind an effect ends the trigger",
       Script({kHeader, "(0:0) a", "(5:2) x", "(x:1) y", "(5:3) z", "(0:0) b", "(5:4) w", "( :1) v",
               "(5:5) u", kFooter, ""}),
       1,
       {},
       {"E 2 (5:2) x", "E 4 (5:4) w"},
       -1},
      {"an effect line needs five characters",
       Script({kHeader, "(0:0) a", "(5:2)", "(5:3", "  (5:4)  ", kFooter, ""}),
       1,
       {},
       {"E 2 (5:2)", "E 4 (5:4)"},
       1},
      {"an effect line without \")\" has the number -1",
       Script({kHeader, "(0:0) a", "(5:3) b", "(5:2 x", kFooter, ""}),
       1,
       {},
       {"E 3 (5:3) b", "E -1 (5:2 x"},
       1},
      {"a line without \")\" is passed over by the condition scan",
       Script({kHeader, "(0:0) a", "(5:2 x", "(1:4) {b}", "(5:3) y", kFooter, ""}),
       1,
       {},
       {"C 4 (1:4) {b}", "E 3 (5:3) y"},
       1},
      {"effect numbers round halves to the even neighbour",
       Script(
           {kHeader, "(0:0) a", "(5:3.5) x", "(5:4.5) y", "(5:-0.5) z", "(5:1e1) w", kFooter, ""}),
       1,
       {},
       {"E 4 (5:3.5) x", "E 4 (5:4.5) y", "E 0 (5:-0.5) z", "E 10 (5:1e1) w"},
       1},
      {"an unreadable cause number is no cause",
       Script({kHeader, "(0:x) a", "(5:2) x", "(0:99999) b", "(5:3) y", kFooter, ""}),
       1,
       {},
       {},
       -1},
  };
  for (const auto& c : cases) {
    for (int r = 0; r < 2; ++r) {
      test::TestBot t;
      test::RecordingHandlers handlers;
      handlers.answers = c.answers;
      t.bot.handlers = &handlers;
      t.bot.script.setScriptText(c.script);
      kRunners[r](t.bot, c.event);
      EXPECT_EQ(handlers.calls, c.expected) << c.name << " (" << kRunnerNames[r] << ")";
      EXPECT_EQ(t.bot.script.currentEvent, c.finalEvent)
          << c.name << " (" << kRunnerNames[r] << ")";
    }
  }
}

// Records the currentEvent each call sees and runs what the test hooks onto an effect line.
class HookedHandlers : public test::RecordingHandlers {
 public:
  explicit HookedHandlers(Bot& bot) : bot_(bot) {}
  bool evaluateCondition(std::string& line, std::int16_t n) override {
    seen.push_back(bot_.script.currentEvent);
    return RecordingHandlers::evaluateCondition(line, n);
  }
  // Recording comes first and the hook last: whatever a nested run inside the hook records then
  // lands behind the outer effect in both calls and seen.
  void executeEffect(std::string& line, std::int16_t number) override {
    seen.push_back(bot_.script.currentEvent);
    RecordingHandlers::executeEffect(line, number);
    if (const auto it = hooks.find(line); it != hooks.end()) it->second();
  }
  // Keyed by the whole line as it is handed over, prefix included and trimmed; lines without an
  // entry are just recorded.
  std::map<std::string, std::function<void()>> hooks;
  std::vector<std::int16_t> seen;

 private:
  // Must outlive the handlers; the tests declare the TestBot first so that it is destroyed last.
  Bot& bot_;
};

// Event 1 starts the outer run; its first effect starts a second run with event 5, which fires
// (0:4). Both write the same currentEvent, and nothing restores the outer value when the inner run
// returns.
TEST(RunScript, NestedRunsShareCurrentEvent) {
  for (int r = 0; r < 2; ++r) {
    test::TestBot t;
    HookedHandlers handlers(t.bot);
    t.bot.handlers = &handlers;
    // The comment line before the footer matters: it is looked at as a cause and sets -1. With the
    // footer directly behind (5:4) inner the nested run would leave 5 instead.
    t.setScript({kHeader, "(0:0) a", "(5:2) nest", "(5:3) after", "(0:4) b", "(5:4) inner",
                 "comment", kFooter, ""});
    handlers.hooks["(5:2) nest"] = [&] { kRunners[r](t.bot, 5); };
    kRunners[r](t.bot, 1);
    EXPECT_EQ(handlers.calls,
              (std::vector<std::string>{"E 2 (5:2) nest", "E 4 (5:4) inner", "E 3 (5:3) after"}))
        << kRunnerNames[r];
    // The nested run ends on the commentary line (-1); the outer effect after it sees that.
    EXPECT_EQ(handlers.seen, (std::vector<std::int16_t>{1, 5, -1})) << kRunnerNames[r];
    EXPECT_EQ(t.bot.script.currentEvent, -1) << kRunnerNames[r];
  }
}

TEST(RunScript, AScriptReplacedDuringARunTakesEffectWithTheNextEvent) {
  for (int r = 0; r < 2; ++r) {
    test::TestBot t;
    HookedHandlers handlers(t.bot);
    t.bot.handlers = &handlers;
    t.setScript({kHeader, "(0:0) a", "(5:2) swap", "(5:3) old", kFooter, ""});
    handlers.hooks["(5:2) swap"] = [&] {
      // With no (5:2) swap line in the new script the hook cannot fire again, so the nested run
      // does not recurse.
      t.setScript({kHeader, "(0:0) a", "(5:7) new", kFooter, ""});
      kRunners[r](t.bot, 1);
    };
    kRunners[r](t.bot, 1);
    kRunners[r](t.bot, 1);
    // In order: the outer run swaps, the nested run uses the new text, the outer run finishes its
    // old trigger, and the second run uses the new text.
    EXPECT_EQ(handlers.calls, (std::vector<std::string>{"E 2 (5:2) swap", "E 7 (5:7) new",
                                                        "E 3 (5:3) old", "E 7 (5:7) new"}))
        << kRunnerNames[r];
  }
}

// The timer's causes are tested against the state as the earlier effects left it.
TEST(RunScript, TheTimerEventSeesWhatEarlierEffectsChanged) {
  struct Case {
    const char* name;
    // Same cause number as the first trigger, with a period that the effect brings into play. In
    // the second case the word "every" in the line is itself the name of the variable that gets
    // {4}.
    std::string laterCause;
    // Runs inside the run, between the two triggers. If the causes were judged in one go at the
    // start, "(5:3) later" would be missing from the calls.
    std::function<void(Bot&)> effect;
  } cases[] = {
      {"the clock moved on", "(0:45) every {5} seconds",
       [](Bot& bot) { bot.script.scriptClockSeconds = 10; }},
      {"a variable without brackets appeared", "(0:45) every x",
       [](Bot& bot) { bot.variables.set("every", "{4}"); }},
      {"a bracketed variable changed", "(0:45) every [n]",
       [](Bot& bot) { bot.variables.set("[n]", "{2}"); }},
  };
  for (const auto& c : cases) {
    for (int r = 0; r < 2; ++r) {
      test::TestBot t;
      HookedHandlers handlers(t.bot);
      t.bot.handlers = &handlers;
      // 8 is a multiple of 1, 4 and 2, but not of 5; so the first case has to move the clock to 10
      // before its later cause fits.
      t.bot.script.scriptClockSeconds = 8;
      // The first trigger has to fire for the change to happen at all, which {1} sees to.
      t.setScript(
          {kHeader, "(0:45) each {1}", "(5:2) change", c.laterCause, "(5:3) later", kFooter, ""});
      handlers.hooks["(5:2) change"] = [&] { c.effect(t.bot); };
      kRunners[r](t.bot, 46);
      EXPECT_EQ(handlers.calls, (std::vector<std::string>{"E 2 (5:2) change", "E 3 (5:3) later"}))
          << c.name << " (" << kRunnerNames[r] << ")";
    }
  }
}

}  // namespace
}  // namespace wyrel
