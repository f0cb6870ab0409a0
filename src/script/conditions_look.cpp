// (1:14)-(1:35), (1:84), (1:85): species, gender, markings and colours of the triggering player.
#include "bot/bot.h"
#include "script/condition_rows.h"
#include "script/events.h"

namespace wyrel {

namespace {

enum class Field { Species, Gender, Markings, Colors };

struct LookRow {
  int line;
  Field field;
  // The one-character constant; nullptr: the text parameter.
  const char* constant;
  bool negated;
  // The moving avatar of event 15 counts too (its colours only).
  bool acceptsMove = false;
};

// (1:21) and (1:29) read the markings where their partners read the species: as the game has it.
constexpr LookRow kLookRows[] = {
    {14, Field::Species, "#", false},          {15, Field::Species, "#", true},
    {16, Field::Markings, "5", false},         {17, Field::Markings, "5", true},
    {18, Field::Species, "!", false},          {19, Field::Species, "!", true},
    {20, Field::Species, "]", false},          {21, Field::Markings, "]", true},
    {22, Field::Species, "\"", false},         {23, Field::Species, "\"", true},
    {24, Field::Species, "%", false},          {25, Field::Species, "%", true},
    {26, Field::Species, "$", false},          {27, Field::Species, "$", true},
    {28, Field::Species, "?", false},          {29, Field::Markings, "?", true},
    {30, Field::Gender, "!", false},           {31, Field::Gender, "!", true},
    {32, Field::Gender, " ", false},           {33, Field::Gender, " ", true},
    {34, Field::Gender, "\"", false},          {35, Field::Gender, "\"", true},
    {84, Field::Colors, nullptr, false, true}, {85, Field::Colors, nullptr, true},
};

// The field of the player of a speech (portrait) or look event; nullptr for any other event.
const std::string* PlayerField(const GameState& g, std::int16_t event, Field field) {
  if (!EventIn(event, {event::kSpeech, event::kShout, event::kWhisper, event::kOwnWhisper,
                       event::kLookResult}))
    return nullptr;
  const TriggeringPlayer p = TriggeringPlayerOf(g, event);
  switch (field) {
    case Field::Species:
      return p.species;
    case Field::Gender:
      return p.gender;
    case Field::Markings:
      return p.markings;
    case Field::Colors:
      return p.colors;
  }
  return nullptr;
}

bool EvaluateLook(const LookRow& row, const ConditionContext& c) {
  const std::string* field = PlayerField(c.bot.game, c.event, row.field);
  if (field == nullptr && row.acceptsMove && c.event == event::kAvatarMoved)
    field = &c.bot.game.moveColors;
  if (field == nullptr) return false;
  std::string constant;
  if (row.constant != nullptr) {
    constant = row.constant;
  } else {
    const auto p = TextParameter(c.line);
    if (!p) return false;
    constant = *p;
  }
  return NamesEqual(constant, *field) != row.negated;
}

}  // namespace

void InstallLookConditions(ConditionTable& t) {
  InstallRows<kLookRows, &EvaluateLook>(t);
}

}  // namespace wyrel
