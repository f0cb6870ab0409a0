// A bot whose script has one trigger per event, so that a test sees which events a line
// raised, in order, and the game state each of them saw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "doubles.h"
#include "net/apply_events.h"
#include "script/events.h"
#include "text/text.h"

namespace wyrel::test {

class EventLog : public TriggerHandlers {
 public:
  explicit EventLog(Bot& bot) : bot_(bot) {}
  bool evaluateCondition(std::string&, std::int16_t) override { return true; }
  void executeEffect(std::string&, std::int16_t) override {
    events.push_back(bot_.script.currentEvent);
    seen.push_back(bot_.game);
  }
  void clear() {
    events.clear();
    seen.clear();
  }
  std::vector<int> events;
  std::vector<GameState> seen;  // the record as each event saw it

 private:
  Bot& bot_;
};

// Every event but the timer's, whose causes match by period instead of number.
inline std::vector<std::string> ScriptWithEveryEvent() {
  std::vector<std::string> lines{"WSPK 01.00 Wyrel"};
  for (const auto& row : kEvents) {
    if (row.number == event::kTimerTick) continue;
    lines.push_back("(0:" + std::to_string(row.number - 1) + ") event");
    lines.push_back("(5:0) record");
  }
  lines.push_back("*Endtriggers* 9999 *Endtriggers*");
  lines.push_back("");
  return lines;
}

// Two protocol characters for a value from 0 to 9024.
inline std::string Pair(int value) {
  return {static_cast<char>(32 + value / 95), static_cast<char>(32 + value % 95)};
}

class ParserTest : public ::testing::Test {
 protected:
  ParserTest() {
    t.bot.handlers = &log;
    t.setScript(ScriptWithEveryEvent());
    t.connectServer();
    game().wyrelName = "Tess";
    game().wyrelColors = "#SAAAAAAAA";
  }

  // The events one server line raised; every line is passed on.
  std::vector<int> Parse(const std::string& line) {
    log.clear();
    HandleServerLine(t.bot, line);
    return log.events;
  }

  GameState& game() { return t.bot.game; }
  std::string sent() const { return t.server.sentText(); }
  const std::vector<std::string>& console() const { return t.shell.console; }

  TestBot t;
  EventLog log{t.bot};
};

using Events = std::vector<int>;

}  // namespace wyrel::test
