// Condition lines (1:n): the preparation, the parameter forms, the triggering player and the
// text comparisons every condition group uses. The conditions themselves are the rows of
// script/condition_table.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/names.h"

namespace wyrel {

class Bot;
struct GameState;

// The runner's entry: substitutes the line in place, then asks the row of (1:n); false for a
// number that selects no condition.
bool EvaluateCondition(Bot& bot, std::string& line, std::int16_t n);

// Where the first "{" of a condition line is searched from: the prefix (1:n) holds no brace.
inline constexpr std::size_t kFirstBraceFrom = 6;

// Parameter forms of a substituted condition line. nullopt when a brace the form needs is
// missing or the braces stand the wrong way round.
std::optional<std::string> TextParameter(const std::string& line);
std::optional<double> NumberParameter(const std::string& line);
std::optional<std::pair<double, double>> PositionParameter(const std::string& line);

// The player of the event being processed, from the player column of the event table
// (script/events.h) for the events the conditions accept; nullptr fields where the event has
// no such source.
struct TriggeringPlayer {
  const std::string* name = nullptr;
  // The portrait (speech events) or look (event 13) letters and colours.
  const std::string* colors = nullptr;
  const std::string* gender = nullptr;
  const std::string* species = nullptr;
  const std::string* markings = nullptr;
};
TriggeringPlayer TriggeringPlayerOf(const GameState& game, std::int16_t event);

// What a condition sees: the bot and its substituted line.
struct ConditionContext {
  const Bot& bot;
  const std::string& line;
  std::int16_t event;  // currentEvent when the condition is asked
};

}  // namespace wyrel
