/*
 * Checks how the explanation of a script run is filtered, recorded and printed, and that asking
 * for one leaves the run as it was. A test hangs a Recording on the bot's explainSink, calls
 * RunScript, then reads the copied events: the matched triggers, their conditions with verdicts,
 * and their effects with what each one sent. ExplainLines turns the same event into text, narrowed
 * by a parsed filter. The last test compares bots that have no listener, a sink, or a Forwarding
 * in front of their handlers; sink and handlers are put in place before the run.
 */
#include "script/explain.h"
#include "engine/engine_bot.h"

#include "editor/explain_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "bot/bot.h"
#include "doubles.h"
#include "script/run_script.h"
#include "text/text.h"

namespace wyrel {
namespace {

class Recording : public ExplainSink {
 public:
  void explained(const ExplainedEvent& event) override { events.push_back(event); }
  std::vector<ExplainedEvent> events;
};

TEST(Explain, FiltersReadALineOrACause) {
  // An empty text still parses, into a filter that names no line; the bad inputs below give no
  // filter at all.
  EXPECT_FALSE(ParseExplainFilter("")->line);
  EXPECT_EQ(ParseExplainFilter("12")->line, 12);
  EXPECT_EQ(ParseExplainFilter("0:3")->cause, 3);
  EXPECT_EQ(ParseExplainFilter("(0:45)")->cause, 45);
  for (const char* bad : {"0", "x", "1:3", "0:", "0:x", "-4", "0:99999"}) {
    EXPECT_FALSE(ParseExplainFilter(bad)) << bad;
  }
}

// A filter that can keep nothing is said to, rather than printing nothing at all.
TEST(Explain, AFilterThatKeepsNoTriggerIsToldWhy) {
  const std::string script =
      "WSPK 01.00 Wyrel\r\n* a note\r\n(0:3) When someone says something,\r\n"
      "     (5:8) say {hi}.\r\n*Endtriggers* 9999 *Endtriggers*\r\n";
  const struct {
    const char* filter;
    const char* misses;  // "" when a trigger may be shown
  } cases[] = {
      {"3", ""},
      {"4", ""},
      {"0:3", ""},
      {"", ""},
      {"99", "no trigger of the script has line 99: it has 5 lines"},
      {"2", "line 2 comes before the script's first trigger"},
      {"0:6", "the script has no trigger with the cause (0:6)"},
  };
  for (const auto& c : cases) {
    const auto filter = ParseExplainFilter(c.filter);
    ASSERT_TRUE(filter) << c.filter;
    EXPECT_EQ(FilterMisses(*filter, script), c.misses) << c.filter;
  }
}

TEST(Explain, RecordsEveryMatchedTriggerWithItsVerdictsInScriptLines) {
  EngineBot bot;
  Recording sink;
  bot.explainSink = &sink;
  bot.game.messageText = "hi there";
  bot.script.setScriptText(text::JoinCrLf({
      "WSPK 01.00 Wyrel",
      "(0:3) speech",
      "(1:6) {ping}",  // fails, and the next condition is still asked
      "(1:2) {hi there}",
      "(5:2) {never}",
      "(0:4) a shout: not this event",
      "(5:2) {never}",
      "(0:3) speech",
      "(5:68) {[seen]} and store {[message]}",
      "*Endtriggers* 9999 *Endtriggers*",
  }));
  RunScript(bot, 4);
  ASSERT_EQ(sink.events.size(), 1u);
  const ExplainedEvent& e = sink.events[0];
  EXPECT_EQ(e.event, 4);
  ASSERT_EQ(e.triggers.size(), 2u);
  const ExplainedTrigger& stopped = e.triggers[0];
  EXPECT_EQ(stopped.line, 2);
  ASSERT_EQ(stopped.conditions.size(), 2u);
  EXPECT_EQ(stopped.conditions[0].line, 3);
  EXPECT_FALSE(stopped.conditions[0].holds);
  EXPECT_EQ(stopped.conditions[0].subject, "message \"hi there\"");
  EXPECT_TRUE(stopped.conditions[1].holds);
  EXPECT_EQ(stopped.firstFailed, 0u);
  EXPECT_TRUE(stopped.effects.empty());
  const ExplainedTrigger& fired = e.triggers[1];
  EXPECT_TRUE(fired.fired());
  ASSERT_EQ(fired.effects.size(), 1u);
  EXPECT_EQ(fired.effects[0].line, 9);
  // The text is recorded after substitution: [message] has become the spoken words, while [seen],
  // which nothing has stored yet, stands as written.
  EXPECT_EQ(fired.effects[0].text, "(5:68) {[seen]} and store {hi there}");

  const auto lines = ExplainLines(e, *ParseExplainFilter("4"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "event 4 (0:3) someone speaks");
  EXPECT_EQ(lines[2], "    line 3: (1:6) {ping} => no (message \"hi there\")");
  EXPECT_EQ(lines[4], "    stopped by line 3");
  EXPECT_TRUE(ExplainLines(e, *ParseExplainFilter("0:5")).empty());
}

TEST(Explain, WhatAnEffectSendsIsRecordedWithIt) {
  EngineBot bot;
  Recording sink;
  test::RecordingSocket server;
  server.setState(SocketState::Connected);
  bot.sckServer = &server;
  bot.explainSink = &sink;
  bot.profile.maps = "here";
  bot.game.mapName = "here";
  bot.script.setScriptText(text::JoinCrLf({
      "WSPK 01.00 Wyrel",
      "(0:3) speech",
      "(5:8) {one}",
      "(5:8) {two}",
      "*Endtriggers* 9999 *Endtriggers*",
  }));
  RunScript(bot, 4);
  ASSERT_EQ(sink.events.size(), 1u);
  const auto& effects = sink.events[0].triggers.at(0).effects;
  ASSERT_EQ(effects.size(), 2u);
  // Each effect holds just its own send; the second list does not repeat the first.
  EXPECT_EQ(effects[0].sent, std::vector<std::string>{"S: \"one"});
  EXPECT_EQ(effects[1].sent, std::vector<std::string>{"S: \"two"});
}

}  // namespace
}  // namespace wyrel

namespace wyrel {
namespace {

// A listener in front of the engine's own handlers, as the replay's trace puts one.
class Forwarding : public TriggerHandlers {
 public:
  explicit Forwarding(TriggerHandlers& inner) : inner_(inner) {}
  // The line is passed on by reference, so what the inner handlers write into it still reaches the
  // runner.
  bool evaluateCondition(std::string& line, std::int16_t n) override {
    ++asked;
    return inner_.evaluateCondition(line, n);
  }
  void executeEffect(std::string& line, std::int16_t n) override { inner_.executeEffect(line, n); }
  int asked = 0;

 private:
  TriggerHandlers& inner_;
};

// Whoever listens (nobody, an explanation, a double in front of the handlers), the bot does the
// same: the triggers the gates could pass over are only shown, never run another way.
TEST(Explain, ListeningChangesNothingTheScriptDoes) {
  const std::string script = text::JoinCrLf({
      "WSPK 01.00 Wyrel",
      "(0:3) speech",
      "(1:6) {ping}",
      "(5:2) {pong [word2]}",
      "(5:68) {count} and store {[count]x}",
      "(0:3) speech",
      "(1:2) {hello there}",
      "(1:0) {Ann}",
      "(5:2) {hi Ann}",
      "(0:3) speech",
      "(1:7) {ping}",
      "(1:12) {}",
      "(5:2) {no ping: [message]}",
      "(0:3) speech",
      "(1:6) {[count]}",
      "(5:2) {counted}",
      "*Endtriggers* 9999 *Endtriggers*",
  });
  const char* const messages[] = {"ping me", "hello there", "PING", "nothing", "ping x", "x"};
  std::vector<std::string> seen[3];
  int asked[3] = {};
  for (int way = 0; way < 3; ++way) {
    test::TestBot t;
    Recording sink;
    // Takes the bot's own handlers before way 2 replaces the pointer; wrapped afterwards, it would
    // forward to itself without end.
    Forwarding forwarding(*t.bot.handlers);
    if (way == 1) t.bot.explainSink = &sink;
    if (way == 2) t.bot.handlers = &forwarding;
    t.bot.script.setScriptText(script);
    for (const char* m : messages) {
      t.bot.game.speakerName = m[0] == 'h' ? "Ann" : "Bo";
      t.bot.game.messageText = m;
      RunScript(t.bot, 4);
    }
    seen[way] = t.shell.console;
    // Variables are compared along with the console, since a store shows nothing there.
    for (const auto& row : t.bot.variables.rows()) seen[way].push_back(row.name + "=" + row.value);
    asked[way] = forwarding.asked;
    if (way == 1) {
      // Every matched trigger of every event is shown, with each of its conditions.
      ASSERT_EQ(sink.events.size(), std::size(messages));
      for (const auto& e : sink.events) EXPECT_EQ(e.triggers.size(), 4u);
    }
  }
  // Guards the two comparisons below, which would also hold if no way did anything.
  EXPECT_FALSE(seen[0].empty());
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[2], seen[0]);
  // The double hears every condition of every matched trigger.
  EXPECT_EQ(asked[2], 6 * 6);
}

}  // namespace
}  // namespace wyrel
