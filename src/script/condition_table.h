// The one table of conditions. Row n is condition (1:n): how its line is read, which field it
// compares (what explain and lint call its subject), whether the prepared script may answer it
// from its index, and how it is evaluated. The runner, the condition index, lint, explain and
// the monitor all read these rows; nothing else lists condition numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wyrel {

class Bot;
struct ConditionContext;

// How a condition reads its substituted line.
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

// The field a condition compares its parameter with; None where it compares values of the
// line alone (or a data file).
enum class Subject : std::uint8_t {
  None,
  Player,    // the triggering player's name
  Message,   // messageText
  LookDesc,  // lookDesc
  Species,   // the triggering player's species, markings, gender or colours
  Markings,
  Gender,
  Colors,
  Portrait,  // portraitCode on speech events, else lookBadge
  Map,
  PreviousMap,
  Visitors,
  Hour,  // the game's standard time
  Minute,
  Second,
  Median,
  MovedFrom,  // the last moving avatar
  MovedInto,
  TriggerFrom,  // a DragonSpeak trigger: the bot's own (event 38) or another player's (39)
  TriggerInto,
  TriggerNumber,
  TriggerAt,
  DiceAmount,  // the last roll
  DiceSides,
  Dice,
  DiceTotal,
  ClientMode,  // the profile
  Owners,
  Maps,
  Dream,  // the last dream
  DreamAt,
};

// What the prepared script may answer for a line without "[" from one look at the subject,
// for all triggers of an event at once.
enum class ConditionIndex : std::uint8_t {
  None,      // asked by its evaluation only
  Name,      // the subject (a name) equals the parameter as NamesEqual compares
  Equals,    // the subject (a text) equals the parameter as NamesEqual compares
  Contains,  // the subject contains the parameter, letter case folded
};

// The comparison a row makes; each evaluation reads the ones its group uses.
enum class ConditionTest : std::uint8_t {
  Equal,
  Like,      // NameLike: the parameter a pattern
  Contains,  // containment, letter case folded
  InList,    // an entry of a ", " list
  NotEmpty,
  IsI,    // the letter "i" as NamesEqual compares
  OneOf,  // one character of `constant`
  Less,
  LessOrEqual,
  GreaterOrEqual,
  Greater,
};

struct ConditionRow;
using ConditionEvaluation = bool (*)(const ConditionRow& row, const ConditionContext& c);

struct ConditionRow {
  std::int16_t number;  // n of (1:n)
  ConditionForm form;
  Subject subject;
  ConditionTest test;
  bool negated;  // the partner that answers the opposite where both answer
  // Reads nothing but the game state, the profile and its line: asking it is seen by no one,
  // and one verdict serves every line with the same text until an effect runs.
  bool pure;
  ConditionIndex index;
  ConditionEvaluation evaluate;
  // The letters or text the row compares with in place of a parameter (empty: none).
  std::string_view constant = {};
  // An event the row reads in its own way: the look event whose badge a portrait row reads,
  // the move event whose colours (1:84) reads.
  std::int16_t event = 0;
};

// Every condition, row k being (1:k).
std::span<const ConditionRow> ConditionRows();
// The row of (1:n); null for a number that selects no condition (it is always false).
const ConditionRow* FindCondition(std::int16_t n);

// The text a subject names (Message, LookDesc, Map, PreviousMap, Visitors, Median, Dream,
// Owners, Maps); null for any other subject.
const std::string* SubjectText(const Bot& bot, Subject subject);

// What condition (1:n) compares its parameter with, as it stands now: `message "hi there"`;
// empty where it compares values of the line alone. For showing a verdict to the author.
std::string ConditionSubject(const Bot& bot, std::int16_t n, std::int16_t event);

}  // namespace wyrel
