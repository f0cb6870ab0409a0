// What the fuzz targets share: a bot on the test doubles with a program folder of its own, and
// a script that reaches every event, every condition and every effect with text from the line.
#pragma once

#include <cstdint>
#include <string>

#include "bot/bot.h"
#include "doubles.h"
#include "effects/execute_effect.h"
#include "script/condition_table.h"
#include "script/evaluate_condition.h"
#include "script/events.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel::fuzz {

// Parameters for a condition of form `form`, filled from the line that raised the event.
inline std::string ConditionParameters(ConditionForm form) {
  switch (form) {
    case ConditionForm::None:
      return "";
    case ConditionForm::Text:
    case ConditionForm::Pattern:
      return "{[message]}";
    case ConditionForm::Number:
      return "{[word2]}";
    case ConditionForm::Position:
      return "{[word2]}{[word3]}";
    case ConditionForm::TwoTexts:
    case ConditionForm::TwoTextsPattern:
      return "{[player]} and {[word2]}";
    case ConditionForm::DataLine:
      return "{[word2]}{[word3]}{fz[word4]}";
  }
  return "";
}

// One trigger per event whose effects run at once, then one trigger per condition that guards
// an echo. Effect parameters come from the line, so data file names, variables and texts are
// the fuzzer's.
inline std::string RichScript() {
  std::string s = "WSPK 01.00 Wyrel\r\n";
  const std::string params = " {[message]} to {[word2]}{fz[word3]}{[player]}{[word4]}";
  int effect = 0;
  for (const auto& row : kEvents) {
    if (row.number == event::kTimerTick) {
      s += "(0:" + text::Decimal(CauseOfEvent(row.number)) + ") every {3} seconds\r\n";
    } else {
      s += "(0:" + text::Decimal(CauseOfEvent(row.number)) + ") event\r\n";
    }
    for (int k = 0; k < 2; ++k, ++effect) {
      s += "(5:" + text::Decimal(effect % 92) + ")" + params + "\r\n";
    }
  }
  for (const ConditionRow& condition : ConditionRows()) {
    const std::int16_t n = condition.number;
    const auto& row = kEvents[static_cast<std::size_t>(n) % kEvents.size()];
    if (row.number == event::kTimerTick) continue;
    s += "(0:" + text::Decimal(CauseOfEvent(row.number)) + ") event\r\n";
    s += "(1:" + text::Decimal(n) + ") " + ConditionParameters(condition.form) + "\r\n";
    s += "(5:7) {[message] [n]}\r\n";
  }
  return s + "*Endtriggers* 9999 *Endtriggers*\r\n";
}

// A bot on the doubles, owners and character set, its folder fresh.
struct FuzzBot : test::TestBot {
  FuzzBot() {
    bot.profile.owners = "Owner, Tess";
    bot.profile.setFurcadiaClient(folder.write("Furcadia.exe", "").string());
    bot.profile.setFurcadiaCharacter(
        folder.write("Tess.ini", "Name=Tess\r\nPassword=pw\r\nColors=#SAAAAAAAA\r\nSpec=123\r\n")
            .string());
    bot.profile.port = 6000;
    bot.logSink = [](const std::string&) {};
    bot.traceSink = nullptr;
  }
};

}  // namespace wyrel::fuzz
