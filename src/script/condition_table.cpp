// The condition table and what a row's subject stands for.
#include "script/condition_table.h"

#include <array>
#include <iterator>

#include "bot/bot.h"
#include "script/condition_rows.h"
#include "script/events.h"
#include "text/text.h"

namespace wyrel {

namespace {

using F = ConditionForm;
using S = Subject;
using T = ConditionTest;
using I = ConditionIndex;

// The ten groups of four portrait letters, letter case significant, and the first, second,
// third or fourth letter of every group, in group order.
constexpr std::string_view kLetterGroups[] = {
    "QRST", "EFGH", "]^_`", "ABCD", "IJKL", "efgh", "UVWX", "MNOP", "abcd", "YZ[\\",
};
// The same forty letters read across the groups: character g of column c is character c of group
// g. Column 1 at place 2 is '^', and so is group 2 at place 1. An edit to either array has to be
// made in both, in the same group order. The final backslash is one character written as an
// escape, so each column has ten characters, one per group.
constexpr std::string_view kLetterColumns[] = {"QE]AIeUMaY", "RF^BJfVNbZ", "SG_CKgWOc[",
                                               "TH`DLhXPd\\"};

// Runs wholly at compile time, as the condition of the static_assert below it, so it costs nothing
// when the program runs. The two arrays are typed out separately, and this comparison is what
// keeps the group rows (1:40)-(1:61) and the column rows (1:62)-(1:69) speaking of the same
// letters.
constexpr bool ColumnsMatchGroups() {
  for (std::size_t c = 0; c < std::size(kLetterColumns); ++c) {
    for (std::size_t g = 0; g < std::size(kLetterGroups); ++g) {
      // The indices swap places between the two sides. With c = 3 and g = 0 it compares the first
      // character of the last column, 'T', with the last character of "QRST".
      if (kLetterColumns[c][g] != kLetterGroups[g][c]) return false;
    }
  }
  return true;
}
static_assert(ColumnsMatchGroups(), "a column holds the letter at its place of every group");

// Short names that keep each row on one line. The array decays to a pointer here, so G and C carry
// no length: std::size works on kLetterGroups and kLetterColumns only, and an index beyond the
// last group or column is the row writer's to avoid. G[0] and G[1] serve (1:40)-(1:43), the single
// letter "j" takes (1:44) and (1:45), and G[2] to G[9] follow from (1:46).
constexpr auto G = kLetterGroups;
// Column k serves the pair (1:62 + 2k) and (1:63 + 2k), so C[3] belongs to (1:68) and (1:69).
constexpr auto C = kLetterColumns;
// The negated column, and the pure one.
constexpr bool Is = false, Not = true;
// Marking a row Pure promises that its verdict may be reused for every line with the same text
// until an effect runs. An evaluation that logs or touches a file has to be Impure, or reusing the
// verdict would drop those side effects. Only (1:123) and (1:124) are Impure.
constexpr bool Pure = true, Impure = false;

// (1:21) and (1:29) read the markings where their partners read the species, and (1:90),
// (1:91) repeat (1:88), (1:89): as the game has it.
constexpr ConditionRow kRows[] = {
    // number, form, subject, test, negated (Not), pure, index, evaluation[, constant, event]
    {0, F::Text, S::Player, T::Equal, Is, Pure, I::Name, EvaluatePlayer},
    {1, F::Text, S::Player, T::Equal, Not, Pure, I::Name, EvaluatePlayer},
    {2, F::Text, S::Message, T::Equal, Is, Pure, I::Equals, EvaluateField},
    {3, F::Text, S::Message, T::Equal, Not, Pure, I::Equals, EvaluateField},
    {4, F::Pattern, S::Message, T::Like, Is, Pure, I::None, EvaluateField},
    {5, F::Pattern, S::Message, T::Like, Not, Pure, I::None, EvaluateField},
    {6, F::Text, S::Message, T::Contains, Is, Pure, I::Contains, EvaluateField},
    {7, F::Text, S::Message, T::Contains, Not, Pure, I::Contains, EvaluateField},
    {8, F::Text, S::LookDesc, T::Equal, Is, Pure, I::Equals, EvaluateField},
    {9, F::Text, S::LookDesc, T::Equal, Not, Pure, I::Equals, EvaluateField},
    {10, F::Pattern, S::LookDesc, T::Like, Is, Pure, I::None, EvaluateField},
    {11, F::Pattern, S::LookDesc, T::Like, Not, Pure, I::None, EvaluateField},
    {12, F::Text, S::LookDesc, T::Contains, Is, Pure, I::Contains, EvaluateField},
    {13, F::Text, S::LookDesc, T::Contains, Not, Pure, I::Contains, EvaluateField},
    // The triggering player's looks against a one-character constant.
    {14, F::None, S::Species, T::Equal, Is, Pure, I::None, EvaluatePlayer, "#"},
    {15, F::None, S::Species, T::Equal, Not, Pure, I::None, EvaluatePlayer, "#"},
    {16, F::None, S::Markings, T::Equal, Is, Pure, I::None, EvaluatePlayer, "5"},
    {17, F::None, S::Markings, T::Equal, Not, Pure, I::None, EvaluatePlayer, "5"},
    {18, F::None, S::Species, T::Equal, Is, Pure, I::None, EvaluatePlayer, "!"},
    {19, F::None, S::Species, T::Equal, Not, Pure, I::None, EvaluatePlayer, "!"},
    {20, F::None, S::Species, T::Equal, Is, Pure, I::None, EvaluatePlayer, "]"},
    {21, F::None, S::Markings, T::Equal, Not, Pure, I::None, EvaluatePlayer, "]"},
    {22, F::None, S::Species, T::Equal, Is, Pure, I::None, EvaluatePlayer, "\""},
    {23, F::None, S::Species, T::Equal, Not, Pure, I::None, EvaluatePlayer, "\""},
    {24, F::None, S::Species, T::Equal, Is, Pure, I::None, EvaluatePlayer, "%"},
    {25, F::None, S::Species, T::Equal, Not, Pure, I::None, EvaluatePlayer, "%"},
    {26, F::None, S::Species, T::Equal, Is, Pure, I::None, EvaluatePlayer, "$"},
    {27, F::None, S::Species, T::Equal, Not, Pure, I::None, EvaluatePlayer, "$"},
    {28, F::None, S::Species, T::Equal, Is, Pure, I::None, EvaluatePlayer, "?"},
    {29, F::None, S::Markings, T::Equal, Not, Pure, I::None, EvaluatePlayer, "?"},
    {30, F::None, S::Gender, T::Equal, Is, Pure, I::None, EvaluatePlayer, "!"},
    {31, F::None, S::Gender, T::Equal, Not, Pure, I::None, EvaluatePlayer, "!"},
    {32, F::None, S::Gender, T::Equal, Is, Pure, I::None, EvaluatePlayer, " "},
    {33, F::None, S::Gender, T::Equal, Not, Pure, I::None, EvaluatePlayer, " "},
    {34, F::None, S::Gender, T::Equal, Is, Pure, I::None, EvaluatePlayer, "\""},
    {35, F::None, S::Gender, T::Equal, Not, Pure, I::None, EvaluatePlayer, "\""},
    // The portrait code, or the badge of the look result (13) or description (14).
    {36, F::None, S::Portrait, T::NotEmpty, Is, Pure, I::None, EvaluatePortrait, {}, 13},
    {37, F::None, S::Portrait, T::NotEmpty, Not, Pure, I::None, EvaluatePortrait, {}, 13},
    {38, F::None, S::Portrait, T::IsI, Is, Pure, I::None, EvaluatePortrait, {}, 13},
    {39, F::None, S::Portrait, T::IsI, Not, Pure, I::None, EvaluatePortrait, {}, 13},
    {40, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, G[0], 14},
    {41, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, G[0], 14},
    {42, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, G[1], 14},
    {43, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, G[1], 14},
    {44, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, "j", 14},
    {45, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, "j", 14},
    {46, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, G[2], 14},
    {47, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, G[2], 14},
    {48, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, G[3], 14},
    {49, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, G[3], 14},
    {50, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, G[4], 14},
    {51, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, G[4], 14},
    {52, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, G[5], 14},
    {53, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, G[5], 14},
    {54, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, G[6], 14},
    {55, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, G[6], 14},
    {56, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, G[7], 14},
    {57, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, G[7], 14},
    {58, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, G[8], 14},
    {59, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, G[8], 14},
    {60, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, G[9], 14},
    {61, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, G[9], 14},
    {62, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, C[0], 14},
    {63, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, C[0], 14},
    {64, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, C[1], 14},
    {65, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, C[1], 14},
    {66, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, C[2], 14},
    {67, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, C[2], 14},
    {68, F::None, S::Portrait, T::OneOf, Is, Pure, I::None, EvaluatePortrait, C[3], 14},
    {69, F::None, S::Portrait, T::OneOf, Not, Pure, I::None, EvaluatePortrait, C[3], 14},
    // The maps, the visitor list and the game's standard time, whatever the event.
    {70, F::Text, S::Map, T::Equal, Is, Pure, I::None, EvaluateField},
    {71, F::Text, S::Map, T::Equal, Not, Pure, I::None, EvaluateField},
    {72, F::Text, S::PreviousMap, T::Equal, Is, Pure, I::None, EvaluateField},
    {73, F::Text, S::PreviousMap, T::Equal, Not, Pure, I::None, EvaluateField},
    {74, F::Text, S::Visitors, T::InList, Is, Pure, I::None, EvaluateField},
    {75, F::Text, S::Visitors, T::InList, Not, Pure, I::None, EvaluateField},
    {76, F::Number, S::Hour, T::Equal, Is, Pure, I::None, EvaluateField},
    {77, F::Number, S::Hour, T::Equal, Not, Pure, I::None, EvaluateField},
    {78, F::Number, S::Minute, T::Equal, Is, Pure, I::None, EvaluateField},
    {79, F::Number, S::Minute, T::Equal, Not, Pure, I::None, EvaluateField},
    {80, F::Number, S::Second, T::Equal, Is, Pure, I::None, EvaluateField},
    {81, F::Number, S::Second, T::Equal, Not, Pure, I::None, EvaluateField},
    {82, F::None, S::Median, T::Equal, Is, Pure, I::None, EvaluateField, "AM"},
    {83, F::None, S::Median, T::Equal, Is, Pure, I::None, EvaluateField, "PM"},
    // The colours against the text parameter; (1:84) also reads the moving avatar's.
    {84, F::Text, S::Colors, T::Equal, Is, Pure, I::None, EvaluatePlayer, {}, 15},
    {85, F::Text, S::Colors, T::Equal, Not, Pure, I::None, EvaluatePlayer},
    // The last moving avatar, and a DragonSpeak trigger on events 38 and 39 only.
    {86, F::Position, S::MovedFrom, T::Equal, Is, Pure, I::None, EvaluateMove},
    {87, F::Position, S::MovedFrom, T::Equal, Not, Pure, I::None, EvaluateMove},
    {88, F::Position, S::MovedInto, T::Equal, Is, Pure, I::None, EvaluateMove},
    {89, F::Position, S::MovedInto, T::Equal, Not, Pure, I::None, EvaluateMove},
    {90, F::Position, S::MovedInto, T::Equal, Is, Pure, I::None, EvaluateMove},
    {91, F::Position, S::MovedInto, T::Equal, Not, Pure, I::None, EvaluateMove},
    {92, F::Position, S::TriggerFrom, T::Equal, Is, Pure, I::None, EvaluateMove},
    {93, F::Position, S::TriggerFrom, T::Equal, Not, Pure, I::None, EvaluateMove},
    {94, F::Position, S::TriggerInto, T::Equal, Is, Pure, I::None, EvaluateMove},
    {95, F::Position, S::TriggerInto, T::Equal, Not, Pure, I::None, EvaluateMove},
    {96, F::Number, S::TriggerNumber, T::Equal, Is, Pure, I::None, EvaluateMove},
    {97, F::Number, S::TriggerNumber, T::Equal, Not, Pure, I::None, EvaluateMove},
    {98, F::Position, S::TriggerAt, T::Equal, Is, Pure, I::None, EvaluateMove},
    {99, F::Position, S::TriggerAt, T::Equal, Not, Pure, I::None, EvaluateMove},
    // The last roll: a field against the first number, then one die (first number, counted
    // from 1) against the last.
    {100, F::Number, S::DiceAmount, T::Equal, Is, Pure, I::None, EvaluateField},
    {101, F::Number, S::DiceSides, T::Equal, Is, Pure, I::None, EvaluateField},
    {102, F::Position, S::Dice, T::Less, Is, Pure, I::None, EvaluateDie},
    {103, F::Position, S::Dice, T::LessOrEqual, Is, Pure, I::None, EvaluateDie},
    {104, F::Position, S::Dice, T::Equal, Is, Pure, I::None, EvaluateDie},
    {105, F::Position, S::Dice, T::GreaterOrEqual, Is, Pure, I::None, EvaluateDie},
    {106, F::Position, S::Dice, T::Greater, Is, Pure, I::None, EvaluateDie},
    {107, F::Number, S::DiceTotal, T::Less, Is, Pure, I::None, EvaluateField},
    {108, F::Number, S::DiceTotal, T::LessOrEqual, Is, Pure, I::None, EvaluateField},
    {109, F::Number, S::DiceTotal, T::Equal, Is, Pure, I::None, EvaluateField},
    {110, F::Number, S::DiceTotal, T::GreaterOrEqual, Is, Pure, I::None, EvaluateField},
    {111, F::Number, S::DiceTotal, T::Greater, Is, Pure, I::None, EvaluateField},
    // Two values of the line: the first number against the last, then the first text
    // against the last, each with its closing brace.
    {112, F::Position, S::None, T::Less, Is, Pure, I::None, EvaluateNumbers},
    {113, F::Position, S::None, T::LessOrEqual, Is, Pure, I::None, EvaluateNumbers},
    {114, F::Position, S::None, T::Equal, Is, Pure, I::None, EvaluateNumbers},
    {115, F::Position, S::None, T::Greater, Is, Pure, I::None, EvaluateNumbers},
    {116, F::Position, S::None, T::GreaterOrEqual, Is, Pure, I::None, EvaluateNumbers},
    {117, F::TwoTexts, S::None, T::Equal, Is, Pure, I::None, EvaluateTexts},
    {118, F::TwoTextsPattern, S::None, T::Like, Is, Pure, I::None, EvaluateTexts},
    {119, F::TwoTexts, S::None, T::Contains, Is, Pure, I::None, EvaluateTexts},
    {120, F::TwoTexts, S::None, T::Equal, Not, Pure, I::None, EvaluateTexts},
    {121, F::TwoTextsPattern, S::None, T::Like, Not, Pure, I::None, EvaluateTexts},
    {122, F::TwoTexts, S::None, T::Contains, Not, Pure, I::None, EvaluateTexts},
    // A line of a section of a data file: reading the file may be logged, so it is not pure.
    {123, F::DataLine, S::None, T::Equal, Is, Impure, I::None, EvaluateDataLine},
    {124, F::DataLine, S::None, T::Equal, Not, Impure, I::None, EvaluateDataLine},
    // The profile's connection mode (the constant), its owners and maps, the last dream.
    {125, F::None, S::ClientMode, T::Equal, Is, Pure, I::None, EvaluateClientMode, "0"},
    {126, F::None, S::ClientMode, T::Equal, Is, Pure, I::None, EvaluateClientMode, "1"},
    {127, F::Text, S::Owners, T::InList, Is, Pure, I::None, EvaluateField},
    {128, F::Text, S::Owners, T::InList, Not, Pure, I::None, EvaluateField},
    {129, F::Text, S::Maps, T::InList, Is, Pure, I::None, EvaluateField},
    {130, F::Text, S::Maps, T::InList, Not, Pure, I::None, EvaluateField},
    {131, F::Text, S::Dream, T::Equal, Is, Pure, I::None, EvaluateField},
    {132, F::Text, S::Dream, T::Equal, Not, Pure, I::None, EvaluateField},
    {133, F::Position, S::DreamAt, T::Equal, Is, Pure, I::None, EvaluateMove},
    {134, F::Position, S::DreamAt, T::Equal, Not, Pure, I::None, EvaluateMove},
};

// FindCondition uses the condition number directly as an array index, without a search, and that
// is right only while every row stands at its own number. A row inserted in the middle, left out
// or numbered twice makes this return false and stops the build.
constexpr bool RowsInOrder() {
  for (std::size_t k = 0; k < std::size(kRows); ++k) {
    // The evaluation's address is left out: a sanitizer build cannot compare a function's
    // address in a constant expression, so the condition table test checks it.
    if (kRows[k].number != static_cast<std::int16_t>(k)) return false;
  }
  return true;
}
static_assert(RowsInOrder(), "row k of the condition table is (1:k)");

// The index answers from the field alone: a name, or a text it compares whole or searches.
constexpr bool IndexedRowsReadText() {
  // Rows with no index are passed over, since they are answered by their evaluation alone and may
  // have any form or subject. The checks below bind only rows that claim an index.
  for (const auto& row : kRows) {
    if (row.index == I::None) continue;
    // An indexed answer covers all triggers of an event at once, so the row's own evaluation may
    // not run for each of them; that is acceptable only for a pure row. The form has to be Text
    // because the index compares or searches for a plain parameter: the pattern rows (1:4), (1:5),
    // (1:10) and (1:11) therefore have no index.
    if (!row.pure || row.form != F::Text) return false;
    // Name is tied to the player subject, which depends on the event. The two remaining kinds,
    // checked next, are tied to texts that SubjectText finds without knowing the event.
    if (row.index == I::Name && row.subject != S::Player) return false;
    if (row.index != I::Name && row.subject != S::Message && row.subject != S::LookDesc)
      return false;
    // Both sides are truth values, so this demands that index and test agree in both directions.
    // (1:6) has Contains in both places and passes; a Contains test with an Equals index would be
    // answered as a whole comparison, and is refused. Negation is left out of the check, as both
    // partners of a pair may share an index kind.
    if ((row.index == I::Contains) != (row.test == T::Contains)) return false;
  }
  return true;
}
static_assert(IndexedRowsReadText(), "the index reads a name, the message or the description");

// The quotes make an empty field visible: an empty badge shows as badge "" rather than as a bare
// label. The value goes in unchanged, so quotes inside it are not escaped.
std::string Quoted(const std::string& label, const std::string& value) {
  return label + " \"" + value + "\"";
}

std::string Number(const std::string& label, long long value) {
  return label + " " + text::Decimal(value);
}

// The words shown to the script's author for a subject. The switch names every enumerator and has
// no default, which lets a compiler that checks enumeration switches point out a newly added
// subject. The results are string literals, so the pointer stays valid for the whole run.
const char* Label(Subject s) {
  switch (s) {
    case S::None:
      // No field, no label: this leaves the switch for the shared empty string at the end, so the
      // result is never null and can be made into a std::string.
      break;
    case S::Player:
      return "player";
    case S::Message:
      return "message";
    case S::LookDesc:
      return "look description";
    case S::Species:
      return "species";
    case S::Markings:
      return "markings";
    case S::Gender:
      return "gender";
    case S::Colors:
      return "colours";
    case S::Portrait:
      return "badge";
    case S::Map:
      return "map";
    case S::PreviousMap:
      return "previous map";
    case S::Visitors:
      return "visitors";
    case S::Hour:
      return "hour";
    case S::Minute:
      return "minute";
    case S::Second:
      return "second";
    case S::Median:
      return "median";
    case S::MovedFrom:
      return "moved from";
    case S::MovedInto:
      return "moved into";
    case S::TriggerFrom:
      return "trigger from";
    case S::TriggerInto:
      return "trigger into";
    case S::TriggerNumber:
      return "trigger";
    case S::TriggerAt:
      return "trigger at";
    case S::DiceAmount:
      return "dice amount";
    case S::DiceSides:
      return "dice sides";
    case S::Dice:
      return "dice";
    case S::DiceTotal:
      return "dice total";
    case S::ClientMode:
      return "client mode";
    case S::Owners:
      return "owners";
    case S::Maps:
      return "maps";
    case S::Dream:
      return "dream";
    case S::DreamAt:
      return "dream at";
  }
  return "";
}

}  // namespace

// A view of the static array, not a copy. It stays valid for the whole run and walks the rows in
// condition order.
std::span<const ConditionRow> ConditionRows() {
  return kRows;
}

// A lookup in constant time, relying on the order that RowsInOrder proves. The pointer leads into
// the static table, so callers may keep it and must not free it.
const ConditionRow* FindCondition(std::int16_t n) {
  // With rows 0 to 134, 134 is the last number that finds a row, while 135 and -1 give null. The
  // negative test has to come before the conversion to std::size_t, where -1 would turn into a
  // huge index.
  if (n < 0 || n >= static_cast<std::int16_t>(std::size(kRows))) return nullptr;
  return &kRows[static_cast<std::size_t>(n)];
}

// Returns a pointer into the bot, so a reader sees the field's present value and must not outlive
// the bot. Null also steers the callers: EvaluateField then reads a number parameter instead of a
// text, and ConditionSubject goes on to the numeric fields. Giving a subject a case here thus
// changes how its rows are evaluated. Subjects whose field depends on the event, such as the
// player's or the portrait, are left to null.
const std::string* SubjectText(const Bot& bot, Subject subject) {
  const GameState& g = bot.game;
  switch (subject) {
    case S::Message:
      return &g.messageText;
    case S::LookDesc:
      return &g.lookDesc;
    case S::Map:
      return &g.mapName;
    case S::PreviousMap:
      return &g.previousMapName;
    case S::Visitors:
      return &g.visitors;
    // The only text here whose rows, (1:82) and (1:83), bring their own constant. EvaluateField
    // compares it exactly and never reads the line's parameter.
    case S::Median:
      return &g.fstMedian;
    case S::Dream:
      return &g.dreamName;
    // Owners and maps come from the profile, unlike the game state fields above.
    case S::Owners:
      return &bot.profile.owners;
    case S::Maps:
      return &bot.profile.maps;
    default:
      return nullptr;
  }
}

// Finds the numeric field or pair of a subject as pointers into the bot, so nothing is copied. A
// single number fills x and leaves y null, a position fills both, and any other subject gives
// neither. The flag matters to the four trigger subjects alone: true selects the fields of another
// player's trigger, false those of the bot's own.
SubjectNumbers SubjectNumbersOf(const Bot& bot, Subject subject, bool other) {
  const GameState& g = bot.game;
  switch (subject) {
    case S::Hour:
      return {&g.fstHour};
    case S::Minute:
      return {&g.fstMinute};
    case S::Second:
      return {&g.fstSecond};
    case S::MovedFrom:
      return {&g.moveFromX, &g.moveFromY};
    case S::MovedInto:
      return {&g.moveIntoX, &g.moveIntoY};
    case S::TriggerFrom:
      // The type is spelled out on both sides because a conditional expression cannot choose
      // between bare brace lists.
      return other ? SubjectNumbers{&g.dsFromX, &g.dsFromY}
                   : SubjectNumbers{&g.dsbotFromX, &g.dsbotFromY};
    case S::TriggerInto:
      return other ? SubjectNumbers{&g.dsIntoX, &g.dsIntoY}
                   : SubjectNumbers{&g.dsbotIntoX, &g.dsbotIntoY};
    // A single number, which is why (1:96) and (1:97) have the Number form: EvaluateMove reads y
    // for its rows of any other form and does not test it for null first.
    case S::TriggerNumber:
      return {other ? &g.dsTrigger : &g.dsbotTrigger};
    case S::TriggerAt:
      return other ? SubjectNumbers{&g.dsTriggerX, &g.dsTriggerY}
                   : SubjectNumbers{&g.dsbotTriggerX, &g.dsbotTriggerY};
    case S::DiceAmount:
      return {&g.diceAmount};
    case S::DiceSides:
      return {&g.diceSides};
    case S::DiceTotal:
      return {&g.diceTotal};
    case S::ClientMode:
      return {&bot.profile.connectClient};
    case S::DreamAt:
      return {&g.dreamX, &g.dreamY};
    // Neither pointer is set. EvaluateField reads x without a test, so each row given to it needs
    // a subject that either SubjectText or a case above knows.
    default:
      return {};
  }
}

// Hands on a pointer the player record already holds, so the string belongs to whatever the record
// points at and the record itself may be a temporary. The pointer can be null even for a subject
// listed here, when the event has no such player, and callers have to test it.
const std::string* PlayerFieldOf(const TriggeringPlayer& p, Subject subject) {
  switch (subject) {
    case S::Player:
      return p.name;
    case S::Species:
      return p.species;
    case S::Markings:
      return p.markings;
    case S::Gender:
      return p.gender;
    case S::Colors:
      return p.colors;
    default:
      return nullptr;
  }
}

// Only looks and never evaluates, so it can be asked at any time without changing a verdict.
// Subjects that depend on the event or hold several values are handled in the switch; the rest try
// SubjectText first and then SubjectNumbersOf. An unknown number and a row without a subject both
// give an empty string.
std::string ConditionSubject(const Bot& bot, std::int16_t n, std::int16_t event) {
  const ConditionRow* row = FindCondition(n);
  if (row == nullptr) return {};
  const GameState& g = bot.game;
  const Subject s = row->subject;
  switch (s) {
    case S::None:
      return {};
    case S::Player:
    case S::Species:
    case S::Markings:
    case S::Gender:
    case S::Colors: {
      const std::string* field = PlayerFieldOf(TriggeringPlayerOf(g, event), s);
      // Follows the row's own event: for (1:84) on event 15 there is no triggering player to ask,
      // so the moving avatar's colours are shown. Its partner (1:85) has no event of its own and
      // does not get them. The test against 0 keeps rows left at the default from matching an
      // event numbered 0.
      if (field == nullptr && row->event != 0 && event == row->event) field = &g.moveColors;
      // A player whose field is empty still shows as a label with empty quotes; the sentence
      // appears only when there is no field at all.
      return field ? Quoted(Label(s), *field) : "no player for this event";
    }
    // The given event alone decides which text is shown and under which label. The look event
    // stored in the row, 13 or 14, is not consulted here.
    case S::Portrait:
      return PortraitEvent(event) ? Quoted("portrait code", g.portraitCode)
                                  : Quoted(Label(s), g.lookBadge);
    // The die a row tests is picked by the first number of its line, which this function does not
    // receive, so the whole roll is listed. Values 4, 2 and 6 give "dice 4,2,6".
    case S::Dice: {
      std::string dice;
      // The comma goes before each value except the first, which is recognised by the string still
      // being empty.
      for (const auto& v : g.diceValues) dice += (dice.empty() ? "" : ",") + text::Decimal(v);
      return "dice " + dice;
    }
    default:
      break;
  }
  if (const std::string* t = SubjectText(bot, s)) return Quoted(Label(s), *t);
  // The parameter named event hides the namespace of the same name, yet event::kPlayerTrigger
  // still resolves, because a name before :: is looked up among scopes only. For every event but
  // the other player's trigger this shows the bot's own trigger fields, including events on which
  // EvaluateMove answers false.
  const SubjectNumbers v = SubjectNumbersOf(bot, s, event == event::kPlayerTrigger);
  // The pair has to be tried before the single number, since a position sets x as well and would
  // otherwise lose its second half. With x 12 and y 40, the target of a move reads "moved into
  // (12,40)".
  if (v.y != nullptr) {
    return std::string(Label(s)) + " (" + text::Decimal(*v.x) + "," + text::Decimal(*v.y) + ")";
  }
  if (v.x != nullptr) return Number(Label(s), *v.x);
  // Reached only by a subject that none of the lookups above knows, which is where a newly added
  // one ends up until it gets a case.
  return {};
}

}  // namespace wyrel
