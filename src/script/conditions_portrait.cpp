// (1:36)-(1:69): the special portrait's code letter and the look description's badge letter.
#include <array>
#include <string_view>

#include "bot/bot.h"
#include "script/condition_rows.h"
#include "script/events.h"

namespace wyrel {

namespace {

// The ten groups of four letters, letter case significant.
constexpr std::array<std::string_view, 10> kGroups = {
    "QRST", "EFGH", "]^_`", "ABCD", "IJKL", "efgh", "UVWX", "MNOP", "abcd", "YZ[\\",
};

// The first, second, third or fourth letter of every group, in group order.
template <std::size_t kPosition>
constexpr std::array<char, kGroups.size()> kColumn = [] {
  // Position 0 collects "QE]AIeUMaY", one letter per group, so an edited group changes these sets
  // as well.
  std::array<char, kGroups.size()> column{};
  for (std::size_t g = 0; g < kGroups.size(); ++g) column[g] = kGroups[g][kPosition];
  return column;
}();

// The view does not own its letters: the array must outlive the table, as the kColumn constants
// do.
constexpr std::string_view Column(const std::array<char, kGroups.size()>& c) {
  return {c.data(), c.size()};
}

enum class Test { NotEmpty, IsI, OneOf };

struct CodeRow {
  int line;
  Test test;
  std::string_view letters;  // OneOf: the set, one character per letter
  bool negated;
  // The look event that reads lookBadge: the result (13) or the description (14).
  std::int16_t lookEvent;
};

// Each odd line negates the even one before it. The letter "j" is in none of the groups and so has
// its own pair. The last eight lines sort the groups' letters by position instead: "S" satisfies
// (1:40) as a member of "QRST" and (1:66) as a third letter.
constexpr CodeRow kCodeRows[] = {
    {36, Test::NotEmpty, {}, false, 13},
    {37, Test::NotEmpty, {}, true, 13},
    {38, Test::IsI, {}, false, 13},
    {39, Test::IsI, {}, true, 13},
    {40, Test::OneOf, kGroups[0], false, 14},
    {41, Test::OneOf, kGroups[0], true, 14},
    {42, Test::OneOf, kGroups[1], false, 14},
    {43, Test::OneOf, kGroups[1], true, 14},
    {44, Test::OneOf, "j", false, 14},
    {45, Test::OneOf, "j", true, 14},
    {46, Test::OneOf, kGroups[2], false, 14},
    {47, Test::OneOf, kGroups[2], true, 14},
    {48, Test::OneOf, kGroups[3], false, 14},
    {49, Test::OneOf, kGroups[3], true, 14},
    {50, Test::OneOf, kGroups[4], false, 14},
    {51, Test::OneOf, kGroups[4], true, 14},
    {52, Test::OneOf, kGroups[5], false, 14},
    {53, Test::OneOf, kGroups[5], true, 14},
    {54, Test::OneOf, kGroups[6], false, 14},
    {55, Test::OneOf, kGroups[6], true, 14},
    {56, Test::OneOf, kGroups[7], false, 14},
    {57, Test::OneOf, kGroups[7], true, 14},
    {58, Test::OneOf, kGroups[8], false, 14},
    {59, Test::OneOf, kGroups[8], true, 14},
    {60, Test::OneOf, kGroups[9], false, 14},
    {61, Test::OneOf, kGroups[9], true, 14},
    {62, Test::OneOf, Column(kColumn<0>), false, 14},
    {63, Test::OneOf, Column(kColumn<0>), true, 14},
    {64, Test::OneOf, Column(kColumn<1>), false, 14},
    {65, Test::OneOf, Column(kColumn<1>), true, 14},
    {66, Test::OneOf, Column(kColumn<2>), false, 14},
    {67, Test::OneOf, Column(kColumn<2>), true, 14},
    {68, Test::OneOf, Column(kColumn<3>), false, 14},
    {69, Test::OneOf, Column(kColumn<3>), true, 14},
};

// The event picks the string, then the row's test is applied to it. The four speech events read
// portraitCode for every row; lookBadge is read only in the row's own look event, so (1:40) and
// (1:41) are both false in event 13.
bool EvaluateCode(const CodeRow& row, const ConditionContext& c) {
  const GameState& g = c.bot.game;
  const std::string* code = nullptr;
  if (EventIn(c.event, {event::kSpeech, event::kShout, event::kWhisper, event::kOwnWhisper})) {
    code = &g.portraitCode;
  } else if (c.event == row.lookEvent) {
    code = &g.lookBadge;
  }
  // No code to test is false for the negated rows too, unlike an empty code, for which (1:37)
  // holds.
  if (code == nullptr) return false;
  bool holds = false;
  switch (row.test) {
    case Test::NotEmpty:
      holds = !code->empty();
      break;
    case Test::IsI:
      // NamesEqual folds letter case, so "I" passes as well, while the sets below tell "E" from
      // "e".
      holds = NamesEqual(*code, "i");
      break;
    case Test::OneOf:
      // An empty or longer code belongs to no set, so the negated line holds for it: "QR" makes
      // (1:40) false and (1:41) true.
      holds = code->size() == 1 && row.letters.find((*code)[0]) != std::string_view::npos;
      break;
  }
  return holds != row.negated;
}

}  // namespace

// A line listed twice in the table would keep its later row.
void InstallPortraitConditions(ConditionTable& t) {
  InstallRows<kCodeRows, &EvaluateCode>(t);
}

}  // namespace wyrel
