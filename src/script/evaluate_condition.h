// Condition lines (1:n): the preparation, the parameter forms, the triggering player and the
// text comparisons every condition group uses, and the dispatch over the condition numbers.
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

// The runner's entry: substitutes the line in place, then asks condition n.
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

using ConditionFn = bool (*)(const ConditionContext&);

// Dispatch numbers 1 to 135 (condition (1:n) is number n + 1); an empty row answers false.
using ConditionTable = std::array<ConditionFn, 136>;

// Each group of conditions fills its own rows.
void InstallNameConditions(ConditionTable& table);      // (1:0)-(1:13)
void InstallLookConditions(ConditionTable& table);      // (1:14)-(1:35), (1:84), (1:85)
void InstallPortraitConditions(ConditionTable& table);  // (1:36)-(1:69)
void InstallPlaceConditions(ConditionTable& table);     // (1:70)-(1:83)
void InstallMovementConditions(ConditionTable& table);  // (1:86)-(1:99)
void InstallValueConditions(ConditionTable& table);     // (1:100)-(1:134)

const ConditionTable& Conditions();

// How condition (1:n) reads its line, for tools that check or explain a line without running
// it. Kept with the rows it describes (condition_forms.cpp); a test asks the rows themselves.
enum class ConditionForm : std::uint8_t {
  None,             // no parameter
  Text,             // TextParameter
  Pattern,          // TextParameter read as a NameLike pattern
  Number,           // NumberParameter
  Position,         // PositionParameter: two numbers
  TwoTexts,         // FirstParameterWithBrace and LastParameterWithBrace
  TwoTextsPattern,  // the same, the last one a pattern
  DataLine,         // three successive brace pairs: line, section, data file
};
// nullopt for a number that selects no condition.
std::optional<ConditionForm> ConditionFormOf(std::int16_t n);

// What condition (1:n) compares its parameter with, as it stands now: `message "hi there"`;
// empty where it compares values of the line alone. For showing a verdict to the author.
std::string ConditionSubject(const Bot& bot, std::int16_t n, std::int16_t event);

}  // namespace wyrel
