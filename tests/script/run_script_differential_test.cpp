// The prepared runner against the line-by-line reference, over generated scripts and events.
// Both bots get the same script, state and event sequence; their handlers decide from the
// same random stream, so any difference in what the runners hand over shows as a diverging
// call log.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "doubles.h"
#include "reference_runner.h"
#include "script/run_script.h"
#include "script/substitute_variables.h"
#include "text/text.h"

namespace wyrel {
namespace {

using Runner = void (*)(Bot&, std::int16_t);

// The distribution includes both ends, hence size() - 1. The list must not be empty: 0 - 1 would
// wrap to the largest size_t and the index would run past the end. A choice listed twice is drawn
// twice as often.
std::string Pick(std::mt19937& rng, const std::vector<std::string>& choices) {
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)];
}

// Gives 0 to n - 1, so n must be at least 1. Throughout the generators, Below(rng, k) == 0 means
// one time in k.
int Below(std::mt19937& rng, int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

// Repeating a value is how callers weight it: {1, 4, 5, 46, 46, 7} gives 46 in two of six draws.
int PickInt(std::mt19937& rng, std::initializer_list<int> choices) {
  return *(choices.begin() + Below(rng, static_cast<int>(choices.size())));
}

// One line end in five gets one or two blanks, so both runners have to agree on where they trim
// and where a blank counts.
std::string Blanks(std::mt19937& rng) {
  return Below(rng, 5) == 0 ? std::string(static_cast<std::size_t>(1 + Below(rng, 2)), ' ') : "";
}

// One number in eight is out of the ordinary: 40000 does not fit 16 bits, 32767 is the largest
// that does, and others have a sign, a blank, letters or nothing at all. The rest run from 0 to
// 11, close to the events the test raises, so that many causes match.
std::string CauseLine(std::mt19937& rng) {
  std::string number = Below(rng, 8) == 0
                           ? Pick(rng, {"45", "32767", "-1", "40000", "abc", "+3", " 4", ""})
                           : std::to_string(Below(rng, 12));
  // These texts matter to the timer event, which looks for a period in them. Some get their digits
  // only by substitution: Side stores 6 in [p], so " every {[p]} seconds" reads as a period of 6,
  // and the map name m{4} puts a 4 into " [map] x".
  const std::string rest = Pick(rng, {" when {5} seconds", " every {[p]} seconds", " word",
                                      " {010}", " {0}", " {99999999999}", "", " [map] x",
                                      " every 3", " to 2", " {1} [v]", " ) {7}", " every x"});
  return Blanks(rng) + "(0:" + number + ")" + rest + Blanks(rng);
}

// One line in six is cut short, has no number, or carries the footer's word behind a condition, to
// show whether both runners class such a line alike.
std::string ConditionLine(std::mt19937& rng) {
  if (Below(rng, 6) == 0) return Pick(rng, {"(1:abc) {y}", "(1:5", "(1:", "(1:3) x *endtriggers*"});
  return Blanks(rng) + "(1:" + std::to_string(Below(rng, 14)) + ") " +
         Pick(rng, {"{x}", "{[player]}", "{[v]}", "{a} {b}", "{1:2}"}) + Blanks(rng);
}

// As for conditions, one line in six has an unusual number or end; the others use 0 to 91.
std::string EffectLine(std::mt19937& rng) {
  if (Below(rng, 6) == 0) return Pick(rng, {"(5:x) w", "(5:2.5) z", "(5:32767) q", "(5:4)", "(5:"});
  return Blanks(rng) + "(5:" + std::to_string(Below(rng, 92)) + ") " +
         Pick(rng, {"{hi [player]}", "{[v]}", "{plain}", "{[map]}"}) + Blanks(rng);
}

// Near misses of each kind of line: footers with a blank before or after or in lower case, wrong
// separators, missing parentheses. "a\nb" holds a lone line feed and "(0:2)\r" an extra carriage
// return, which tell a split at CR LF from a split at either character.
std::string OtherLine(std::mt19937& rng) {
  return Pick(rng, {"(7:1) x",
                    "(x:1) y",
                    "(",
                    "()",
                    "(a)",
                    "",
                    "   ",
                    "comment (0:3) x",
                    "*Endtriggers* 9999 *Endtriggers*",
                    " *Endtriggers* 1 *Endtriggers*",
                    "*endtriggers* *endtriggers*",
                    "*Endtriggers* 9 *Endtriggers* ",
                    "a\nb",
                    "(0:2)\r",
                    "(0:1)x) y",
                    "(0;1) a",
                    "( :1) v",
                    "(5:2 x",
                    "(5:3.5) x",
                    "(1:5)"});
}

std::string GenerateScript(std::mt19937& rng) {
  std::vector<std::string> lines;
  // One script in ten has a header that differs in case, blanks or length, so the runners must
  // also agree on whether to run such a script.
  lines.push_back(Below(rng, 10) == 0 ? Pick(rng, {"wspk 01.00 wyrel", " WSPK 01.00 Wyrel",
                                                   "WSPK 01.00 Wyrel ", "WSPK"})
                                      : "WSPK 01.00 Wyrel");
  const int count = 1 + Below(rng, 30);
  for (int n = 0; n < count; ++n) {
    // Out of ten lines, about three are causes, two conditions, three effects and two something
    // else. Their order is free, so blocks without conditions, or effects ahead of the first
    // cause, come up too.
    const int kind = Below(rng, 10);
    if (kind < 3) {
      lines.push_back(CauseLine(rng));
    } else if (kind < 5) {
      lines.push_back(ConditionLine(rng));
    } else if (kind < 8) {
      lines.push_back(EffectLine(rng));
    } else {
      lines.push_back(OtherLine(rng));
    }
  }
  if (Below(rng, 2) == 0) lines.push_back("");
  return text::JoinCrLf(lines);
}

// Records every call with the currentEvent it sees, answers and acts from a random stream:
// substitutes or rewrites its line, sets variables, replaces the script, runs nested events.
class DifferentialHandlers : public TriggerHandlers {
 public:
  // The two sides must be given the same seed. Each call draws from rng_, so one call more, less
  // or in another order shifts the later draws and the logs drift apart from there.
  DifferentialHandlers(Bot& bot, Runner runner, unsigned seed, std::string otherScript)
      : bot_(bot), runner_(runner), rng_(seed), otherScript_(std::move(otherScript)) {}

  // Logged before act() runs, so that the log shows the line as the runner handed it over. Three
  // answers in four are yes, which lets triggers with several conditions still reach their
  // effects.
  bool evaluateCondition(std::string& line, std::int16_t n) override {
    log.push_back("C " + std::to_string(n) + " @" + std::to_string(bot_.script.currentEvent) + " " +
                  line);
    act(line);
    return Below(rng_, 4) != 0;
  }
  void executeEffect(std::string& line, std::int16_t number) override {
    log.push_back("E " + std::to_string(number) + " @" + std::to_string(bot_.script.currentEvent) +
                  " " + line);
    act(line);
  }

  std::vector<std::string> log;

 private:
  // Changes the line in place or the bot around it while the runner is in the middle of a script.
  // One draw in ten does nothing.
  void act(std::string& line) {
    switch (Below(rng_, 10)) {
      case 0:
      case 1:
        line = SubstituteVariables(bot_, line);
        break;
      case 2:
      case 3:
      case 4:
        // Lines the cause scan may come back to: causes, footers, blanks in front.
        line = wyrel::Pick(rng_, {"(0:3) rewritten {3}", "  (0:3) rewritten {3}",
                                  "*Endtriggers* x *Endtriggers*", " *Endtriggers* x *Endtriggers*",
                                  "", "(1:2) {x}  ", "  (1:2) {y}", "(5:1) y", "(7:0) z"});
        break;
      case 5:
        // Two of the names have no brackets and occur in the script's own syntax. With "1:" set to
        // "0:", substitution turns "(1:5) x" into "(0:5) x", a condition into a cause.
        bot_.variables.set(wyrel::Pick(rng_, {"[v]", "[p]", "every", "1:"}),
                           wyrel::Pick(rng_, {"4", "0:", "[p]"}));
        break;
      case 6:
        // Runs may nest two deep inside the outer one; without the limit a script could start
        // itself again without end. The nested run uses the side's own runner and writes to the
        // same log, so its calls are compared as well.
        if (depth_ < 2) {
          ++depth_;
          runner_(bot_, static_cast<std::int16_t>(PickInt(rng_, {1, 4, 46, 5})));
          --depth_;
        }
        break;
      case 7:
        // Replaces the text under a run that is still going on, perhaps from a nested one; both
        // runners must treat the rest of the old script alike.
        bot_.script.setScriptText(otherScript_);
        break;
      case 8:
        bot_.script.scriptClockSeconds = static_cast<std::int16_t>(Below(rng_, 60));
        break;
      default:
        break;
    }
  }
  Bot& bot_;
  Runner runner_;
  std::mt19937 rng_;
  std::string otherScript_;
  int depth_ = 0;
};

// One runner with a bot and handlers of its own. The bot is declared before the handlers because
// they are built with a reference to it. The bot in turn keeps a pointer to the handlers, so a
// Side has to stay where it was made and not be copied or moved.
struct Side {
  Side(Runner runner, unsigned seed, const std::string& script, const std::string& other)
      : handlers(t.bot, runner, seed, other), runner_(runner) {
    t.bot.handlers = &handlers;
    t.bot.script.setScriptText(script);
    t.bot.game.mapName = "m{4}";
    t.bot.game.speakerName = "Some|One";
    t.bot.variables.set("[v]", "{2}");
    t.bot.variables.set("[p]", "6");
  }
  // Sets the clock and the variables first and runs last, since the run reads both. The clock is
  // in seconds of the hour: 3598 becomes minute 59, second 58.
  void raise(std::int16_t event, int clock, bool unbracketed) {
    t.bot.script.scriptClockMinutes = static_cast<std::int16_t>(clock / 60);
    t.bot.script.scriptClockSeconds = static_cast<std::int16_t>(clock % 60);
    // Names without brackets make substitution rewrite the line's syntax: "every {[p]} seconds"
    // becomes "4 {6} seconds" while [p] is 6, and the first digits found are then 4. The other
    // branch removes the names again, including those a handler has set in an earlier run.
    if (unbracketed) {
      t.bot.variables.set("(1:", "*endtriggers* ");
      t.bot.variables.set("1:", "0:");
      t.bot.variables.set("every", "4");
    } else {
      t.bot.variables.remove("(1:");
      t.bot.variables.remove("1:");
      t.bot.variables.remove("every");
    }
    runner_(t.bot, event);
  }
  test::TestBot t;
  DifferentialHandlers handlers;
  Runner runner_;
};

// For each of 400 seeds, both sides get 25 events in a row without being reset, so variables,
// clock and script changes left by one event are part of the next comparison.
TEST(RunScriptDifferential, MatchesTheLineByLineRunner) {
  int fired = 0;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    // Generated once and given to both sides. The second script is the one the handlers may switch
    // to in the middle of a run.
    const std::string script = GenerateScript(rng);
    const std::string other = GenerateScript(rng);
    Side reference(&test::ReferenceRunScript, seed, script, other);
    Side prepared(&RunScript, seed, script, other);
    for (int n = 0; n < 25; ++n) {
      // Three events in ten are the timer's 46 and one in ten is a border value. -32768 is where
      // 32767 + 1 would land if the sum were wrapped to 16 bits, so a wrapped comparison would
      // show here.
      const int kind = Below(rng, 10);
      const auto event =
          static_cast<std::int16_t>(kind < 3   ? 46
                                    : kind < 4 ? PickInt(rng, {0, -1, 32767, -32768, 50})
                                               : PickInt(rng, {1, 3, 4, 4, 4, 5, 6, 7, 9, 12}));
      // Half of the clocks are picked by hand: both ends of the hour, and 10, 12 and 60, which
      // several of the generated periods divide.
      const int clock =
          Below(rng, 2) == 0 ? Below(rng, 3600) : PickInt(rng, {0, 10, 12, 60, 3598, 3599});
      const bool unbracketed = Below(rng, 4) == 0;
      reference.raise(event, clock, unbracketed);
      prepared.raise(event, clock, unbracketed);
      // Stops at the first difference: the random streams have parted by then, and later events
      // would only repeat the failure. The log grows over all events of the seed.
      ASSERT_EQ(prepared.handlers.log, reference.handlers.log)
          << "seed " << seed << " event " << event << " clock " << clock << "\n"
          << reference.t.bot.script.scriptText();
      ASSERT_EQ(prepared.t.bot.script.currentEvent, reference.t.bot.script.currentEvent)
          << "seed " << seed << " event " << event << "\n"
          << reference.t.bot.script.scriptText();
      ASSERT_EQ(prepared.t.bot.variables.rows(), reference.t.bot.variables.rows());
    }
    // Added once per seed, after the last event, because the log already holds the calls of all
    // 25.
    fired += static_cast<int>(reference.handlers.log.size());
  }
  // The generator must reach the handlers often enough for the comparison to mean something.
  EXPECT_GT(fired, 2000);
}

}  // namespace
}  // namespace wyrel

namespace wyrel {
namespace {

// Rewrites each line it is handed by a table and answers from a queue, so that a case can
// place changed lines where the cause scan comes back to them.
class RewritingHandlers : public test::RecordingHandlers {
 public:
  explicit RewritingHandlers(std::map<std::string, std::string> rewrites)
      : rewrites_(std::move(rewrites)) {}
  // The base class records the line and takes the answer first; rewriting before that would put
  // the new text into the expected logs.
  bool evaluateCondition(std::string& line, std::int16_t n) override {
    const bool holds = RecordingHandlers::evaluateCondition(line, n);
    rewrite(line);
    return holds;
  }
  void executeEffect(std::string& line, std::int16_t number) override {
    RecordingHandlers::executeEffect(line, number);
    rewrite(line);
  }

 private:
  // Looks up the whole line, blanks included, and makes one replacement per call. A line missing
  // from the table stays as it is.
  void rewrite(std::string& line) {
    if (const auto it = rewrites_.find(line); it != rewrites_.end()) line = it->second;
  }
  std::map<std::string, std::string> rewrites_;
};

// In the first case (1:1) fails and becomes "(0:3) B", yet (1:2) is still asked and becomes "
// (1:4) {c}". The scan then goes on behind the failed cause, takes "(0:3) B" as a new cause, asks
// (1:4) without its blanks and runs (5:1). A runner that read its prepared lines instead of the
// changed copy would log neither of the last two calls.
TEST(RunScriptDifferential, RewrittenLinesAreReadAgainAsTheCopyHoldsThem) {
  const std::string footer = "*Endtriggers* 9 *Endtriggers*";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::map<std::string, std::string> rewrites;
    std::vector<std::string> expected;
  } cases[] = {
      {"a failed trigger's condition rewritten into a cause fires",
       {"(0:3) A", "(1:1) {a}", "(1:2) {b}", "(5:1) x", footer},
       {{"(1:1) {a}", "(0:3) B"}, {"(1:2) {b}", "  (1:4) {c}"}},
       {"C 1 (1:1) {a}", "C 2 (1:2) {b}", "C 4 (1:4) {c}", "E 1 (5:1) x"}},
      {"a rewritten line behind a new block is trimmed by the effect scan",
       {"(0:3) A", "(1:1) {a}", "(1:2) {b}", "(1:3) {c}", "(5:1) x", footer},
       {{"(1:1) {a}", "(0:3) B"}, {"(1:2) {b}", "(7:0) stop"}, {"(1:3) {c}", "  (5:9) late"}},
       {"C 1 (1:1) {a}", "C 2 (1:2) {b}", "C 3 (1:3) {c}", "E 9 (5:9) late", "E 1 (5:1) x"}},
      {"a condition rewritten into a footer ends the run",
       {"(0:3) A", "(1:1) {a}", "(0:3) C", "(5:1) x", footer},
       {{"(1:1) {a}", footer}},
       {"C 1 (1:1) {a}"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines{"WSPK 01.00 Wyrel"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back("");
    std::vector<std::string> logs[2];
    std::int16_t events[2];
    const Runner runners[2] = {&test::ReferenceRunScript, &RunScript};
    for (int side = 0; side < 2; ++side) {
      test::TestBot t;
      RewritingHandlers handlers(c.rewrites);
      // Only the first condition is told no. The expected calls rely on later ones holding once
      // the queue is used up.
      handlers.answers = {false};
      t.bot.handlers = &handlers;
      t.setScript(lines);
      runners[side](t.bot, 4);
      logs[side] = handlers.calls;
      events[side] = t.bot.script.currentEvent;
    }
    // The reference is held to the written list and the prepared runner to the reference, so an
    // error shared by both still fails.
    EXPECT_EQ(logs[0], c.expected) << c.name;
    EXPECT_EQ(logs[1], logs[0]) << c.name;
    EXPECT_EQ(events[1], events[0]) << c.name;
  }
}

}  // namespace
}  // namespace wyrel

namespace wyrel {
namespace {

// Scripts whose conditions and effects go through the engine's own handlers: what the two
// runners make the bot send, show and store must be the same.
std::string EngineScript(std::mt19937& rng) {
  std::vector<std::string> lines{"WSPK 01.00 Wyrel"};
  const int count = 1 + Below(rng, 25);
  for (int n = 0; n < count; ++n) {
    const int kind = Below(rng, 10);
    if (kind < 3) {
      // "every [n]" has no digits of its own. It can match the timer event only after an effect
      // has stored a number in n, which ties the cause scan to what earlier runs did.
      lines.push_back(Pick(rng, {"(0:3) someone speaks", "(0:4) shout", "(0:45) every {3}",
                                 "(0:45) every [n]", "(0:0) start", "(0:3) [v] speaks"}));
    } else if (kind < 5) {
      lines.push_back(Pick(rng, {"(1:0) {[player]}", "(1:1) {Some one}", "(1:2) {hello}",
                                 "(1:4) {*l*}", "(1:6) {b}", "(1:7) {[v]}", "(1:5) {x[}"}));
    } else if (kind < 9) {
      lines.push_back(Pick(rng, {"(5:2) {shown [player] [v]}", "(5:8) {said [word1]}",
                                 "(5:68) {v} and store {[word2]}", "(5:69) {n} {1}",
                                 "(5:68) {n} and store {{5}}", "(5:2) {[n]}"}));
    } else {
      lines.push_back(Pick(rng, {"", "comment", "*Endtriggers* 1 *Endtriggers*", "(7:0) x"}));
    }
  }
  lines.push_back("");
  return text::JoinCrLf(lines);
}

TEST(RunScriptDifferential, TheEngineHandlersSeeTheSameLines) {
  int sent = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    const std::string script = EngineScript(rng);
    // These bots keep the handlers they come with, so the comparison below is of what they send,
    // show and store instead of a call log.
    test::TestBot bots[2];
    const Runner runners[2] = {&test::ReferenceRunScript, &RunScript};
    for (auto& t : bots) {
      t.connectServer();
      t.connectClient();
      t.bot.profile.maps = "Map";
      t.bot.game.mapName = "Map";
      t.bot.game.speakerName = "Some|One";
      t.bot.script.setScriptText(script);
    }
    for (int n = 0; n < 20; ++n) {
      // Event, message and clock are drawn before the loop over the sides; drawn inside it, each
      // side would get different input.
      const auto event = static_cast<std::int16_t>(PickInt(rng, {1, 4, 5, 46, 46, 7}));
      const std::string message = Pick(rng, {"hello", "a b", "hello big world", "l"});
      const int clock = Below(rng, 3600);
      for (int side = 0; side < 2; ++side) {
        test::TestBot& t = bots[side];
        t.bot.game.messageText = message;
        t.bot.script.scriptClockMinutes = static_cast<std::int16_t>(clock / 60);
        t.bot.script.scriptClockSeconds = static_cast<std::int16_t>(clock % 60);
        runners[side](t.bot, event);
      }
      ASSERT_EQ(bots[1].server.sent, bots[0].server.sent) << "seed " << seed << "\n" << script;
      ASSERT_EQ(bots[1].client.sent, bots[0].client.sent) << "seed " << seed << "\n" << script;
      ASSERT_EQ(bots[1].shell.console, bots[0].shell.console) << "seed " << seed;
      ASSERT_EQ(bots[1].bot.variables.rows(), bots[0].bot.variables.rows()) << "seed " << seed;
      ASSERT_EQ(bots[1].bot.script.currentEvent, bots[0].bot.script.currentEvent)
          << "seed " << seed;
    }
    sent += static_cast<int>(bots[0].server.sent.size() + bots[0].client.sent.size());
  }
  EXPECT_GT(sent, 500);
}

}  // namespace
}  // namespace wyrel

namespace wyrel {
namespace {

// A server socket whose sends can act back on the bot while the run goes on: they stand for
// whatever an effect may change behind the runner's back.
class ActingSocket : public test::RecordingSocket {
 public:
  // Recorded before the callback, so that sends made by a nested run come after the one that set
  // it off. The check is needed because calling an empty std::function throws.
  void send(const std::string& bytes) override {
    RecordingSocket::send(bytes);
    if (onSend) onSend(bytes);
  }
  std::function<void(const std::string&)> onSend;
};

// Many triggers of one event whose conditions the runner can answer from its index, mixed
// with substituted ones and ones it must ask, and effects between them that change what
// later conditions read.
std::string ManyTriggers(std::mt19937& rng) {
  std::vector<std::string> lines{"WSPK 01.00 Wyrel"};
  const int triggers = 5 + Below(rng, 60);
  for (int n = 0; n < triggers; ++n) {
    // Seven triggers in eight answer the same event, out of 5 to 64 in a script, so one event has
    // many conditions to decide.
    lines.push_back(Below(rng, 8) == 0 ? Pick(rng, {"(0:4) shout", "(0:0) start", "(0:12) x"})
                                       : "(0:3) When someone says something,");
    const int conditions = Below(rng, 4);
    for (int c = 0; c < conditions; ++c) {
      const std::string kw = "{kw" + std::to_string(Below(rng, 6)) + "}";
      // Two conditions in three come from the first list, whose text is fixed. The second list has
      // operands that depend on variables or the message, and lines that are no condition at all,
      // such as an empty one or a footer with blanks in front.
      lines.push_back(
          Below(rng, 3) != 0
              ? Pick(rng, {"(1:6) and the message contains " + kw,
                           "(1:6) and the message contains " + kw,
                           "(1:7) and the message does not contain " + kw,
                           "(1:2) " + kw,
                           "(1:3) {hello kw1}",
                           "(1:2) {HELLO  kw1}",
                           "(1:0) {Some one}",
                           "(1:0) {bob}",
                           "(1:1) {Bob}",
                           "(1:4) {*KW1*}",
                           "(1:5) {kw?}",
                           "(1:8) {a desc}",
                           "(1:9) {A|Desc}",
                           "(1:12) " + kw,
                           "(1:13) {DESC}",
                           "(1:6) no braces",
                           "(1:7) no braces",
                           "(1:6) {}",
                           "(1:6) {kw1} {kw2}",
                           "(1:129) {Map}",
                           "(1:127) {Bob}",
                           "(1:117) {a} is exactly {a}",
                           "(1:70) {Map}",
                           "(1:135) {x}",
                           "  (1:6) {kw2}  ",
                           "(1:6) {kw1|x}"})
              : Pick(rng, {"(1:6) {[v]}", "(1:2) {[word1] [word2]}", "(1:0) {[player]}",
                           "(1:7) {[m]}", "(1:6) {[word2]}", "", "comment",
                           "  *Endtriggers* 1 *Endtriggers*", "(7:0) x", "(1:x) {kw1}"}));
    }
    const int effects = Below(rng, 3);
    for (int e = 0; e < effects; ++e) {
      // The words MSG, DESC, REPLACE and NEST are signals to the test's socket, which acts on the
      // bot when it sees them sent. The stores into v, m and kw1 change what later lines are
      // substituted with.
      lines.push_back(Pick(
          rng, {"(5:2) {shown [v] [player]}", "(5:8) {said [word1]}",
                "(5:68) set the variable {v} and store {kw" + std::to_string(Below(rng, 6)) + "}",
                "(5:68) set the variable {m} and store {[message]}", "(5:8) {say MSG}",
                "(5:8) {say DESC}", "(5:8) {say REPLACE}", "(5:8) {say NEST}",
                "(5:82) add {Bob} to the owners", "(5:84) add {Map}", "(5:85) remove {Map}",
                "(5:91) in the section {s} of the data file {d}, store a random line in "
                "the variable {kw1}",
                "(5:89) delete every variable"}));
    }
  }
  lines.push_back("*Endtriggers* 9999 *Endtriggers*");
  lines.push_back("");
  return text::JoinCrLf(lines);
}

TEST(RunScriptDifferential, ManyTriggersOfOneEventAnsweredFromTheIndex) {
  // Chosen for matching by content: other case, a double blank, keywords with no gap between them,
  // a bar, and an empty message.
  const std::vector<std::string> messages{"kw1 kw2", "hello kw1", "KW3 and kw0", "x",
                                          "",        "kw4kw5",    "Hello  KW1",  "kw1|x"};
  int sent = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    const std::string script = ManyTriggers(rng);
    const std::string other = ManyTriggers(rng);
    test::TestBot bots[2];
    ActingSocket sockets[2];
    const Runner runners[2] = {&test::ReferenceRunScript, &RunScript};
    int depth[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      test::TestBot& t = bots[side];
      Bot& bot = t.bot;
      sockets[side].setState(SocketState::Connected);
      bot.sckServer = &sockets[side];
      t.connectClient();
      // The section has a single line, so the effect that stores a random one gives both sides the
      // same result.
      t.folder.write("d.ini", "[s]\r\nhello\r\n");
      bot.profile.maps = "Map";
      bot.game.mapName = "Map";
      bot.game.speakerName = "Some|One";
      bot.game.lookDesc = "a desc";
      bot.script.setScriptText(script);
      const Runner runner = runners[side];
      int& nested = depth[side];
      // bot and nested are references, so capturing them reaches bots[side] and depth[side], which
      // outlive this loop. runner is a local of one pass and has to be copied.
      sockets[side].onSend = [&bot, &other, runner, &nested](const std::string& bytes) {
        // Changes the message while triggers are still waiting. If it was "x", a later (1:6) {kw2}
        // must now hold, so an answer worked out for the old message can no longer be used.
        if (bytes.find("MSG") != std::string::npos) bot.game.messageText = "kw2 MSG kw5";
        if (bytes.find("DESC") != std::string::npos) bot.game.lookDesc = "DESC kw3";
        if (bytes.find("REPLACE") != std::string::npos) bot.script.setScriptText(other);
        // The counter belongs to one side and stops at two nested runs; a NEST line in a trigger
        // without conditions would otherwise start the script again without end.
        if (bytes.find("NEST") != std::string::npos && nested < 2) {
          ++nested;
          runner(bot, 4);
          --nested;
        }
      };
    }
    for (int n = 0; n < 12; ++n) {
      const auto event = static_cast<std::int16_t>(PickInt(rng, {4, 4, 4, 4, 5, 1, 13}));
      const std::string message = Pick(rng, messages);
      const std::string speaker = Pick(rng, {"Some|One", "Bob", "BOB"});
      for (int side = 0; side < 2; ++side) {
        Bot& bot = bots[side].bot;
        // Message and speaker are set afresh for each event. The description, the variables, the
        // owners, the maps and a replaced script carry over to the next one.
        bot.game.messageText = message;
        bot.game.speakerName = speaker;
        runners[side](bot, event);
      }
      const auto where = [&] {
        return "seed " + std::to_string(seed) + " step " + std::to_string(n);
      };
      // Compared after each event, so that the seed and step reported are those where the sides
      // first differ. Owners, maps and script text are included because effects and the socket's
      // callback change them during a run.
      ASSERT_EQ(sockets[1].sent, sockets[0].sent) << where() << "\n" << script;
      ASSERT_EQ(bots[1].client.sent, bots[0].client.sent) << where();
      ASSERT_EQ(bots[1].shell.console, bots[0].shell.console) << where();
      ASSERT_EQ(bots[1].bot.variables.rows(), bots[0].bot.variables.rows()) << where();
      ASSERT_EQ(bots[1].bot.profile.owners, bots[0].bot.profile.owners) << where();
      ASSERT_EQ(bots[1].bot.profile.maps, bots[0].bot.profile.maps) << where();
      ASSERT_EQ(bots[1].bot.script.currentEvent, bots[0].bot.script.currentEvent) << where();
      ASSERT_EQ(bots[1].bot.script.scriptText(), bots[0].bot.script.scriptText()) << where();
      ASSERT_EQ(bots[1].logs, bots[0].logs) << where();
    }
    sent += static_cast<int>(sockets[0].sent.size());
  }
  // A floor under the total, so that the test cannot pass on scripts that send next to nothing.
  EXPECT_GT(sent, 1000);
}

}  // namespace
}  // namespace wyrel
