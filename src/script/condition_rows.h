// What the condition groups share: the evaluation each group gives its rows in the condition
// table (script/condition_table.cpp), the fields a subject names, and the parameter forms
// only some groups read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "script/condition_table.h"
#include "script/evaluate_condition.h"

namespace wyrel {

// One evaluation per group; the row says which field, which test and which constant.
bool EvaluatePlayer(const ConditionRow& row, const ConditionContext& c);    // conditions_player
bool EvaluatePortrait(const ConditionRow& row, const ConditionContext& c);  // conditions_portrait
bool EvaluateField(const ConditionRow& row, const ConditionContext& c);     // conditions_place
bool EvaluateMove(const ConditionRow& row, const ConditionContext& c);      // conditions_movement
bool EvaluateDie(const ConditionRow& row, const ConditionContext& c);       // conditions_value
bool EvaluateNumbers(const ConditionRow& row, const ConditionContext& c);
bool EvaluateTexts(const ConditionRow& row, const ConditionContext& c);
bool EvaluateDataLine(const ConditionRow& row, const ConditionContext& c);
bool EvaluateClientMode(const ConditionRow& row, const ConditionContext& c);

// The number or position (x, y) a subject names; for the trigger subjects the other player's
// fields (event 39) when `other`, else the bot's own. Both null for any other subject; y null
// for a single number.
struct SubjectNumbers {
  const std::int16_t* x = nullptr;
  const std::int16_t* y = nullptr;
};
SubjectNumbers SubjectNumbersOf(const Bot& bot, Subject subject, bool other);

// The field of the triggering player a look subject names (Species, Markings, Gender,
// Colors); null where the event names no such player.
const std::string* PlayerFieldOf(const TriggeringPlayer& player, Subject subject);

// True for the events whose speaker's portrait (and look) the conditions read: speech, shout,
// whisper and the echo of the bot's own whisper.
bool PortraitEvent(std::int16_t event);

// The comparisons of numbers (Less, LessOrEqual, Equal, GreaterOrEqual, Greater).
bool Compare(ConditionTest test, double a, double b);

inline bool EventIn(std::int16_t event, std::initializer_list<std::int16_t> events) {
  for (const auto e : events) {
    if (e == event) return true;
  }
  return false;
}

// The text after the first "{" (searched from the seventh character) up to and including the
// next "}"; nullopt when either brace is missing.
std::optional<std::string> FirstParameterWithBrace(const std::string& line);
// The text after the last "{" up to and including the last "}"; nullopt when either is missing
// or the "}" stands before the "{".
std::optional<std::string> LastParameterWithBrace(const std::string& line);

}  // namespace wyrel
