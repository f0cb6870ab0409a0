// The parameter forms and compared fields of the condition rows, as a table by condition number.
#include "bot/bot.h"
#include "script/evaluate_condition.h"
#include "script/events.h"
#include "text/text.h"

namespace wyrel {

namespace {

// Both ends belong to the range.
struct FormRange {
  int from, to;
  ConditionForm form;
};

// The ranges rise from 0 to 134 without gaps or overlaps. The lookup takes the first match, so an
// overlapping entry would be hidden by the one before it.
constexpr FormRange kForms[] = {
    {0, 3, ConditionForm::Text},
    {4, 5, ConditionForm::Pattern},
    {6, 9, ConditionForm::Text},
    {10, 11, ConditionForm::Pattern},
    {12, 13, ConditionForm::Text},
    {14, 69, ConditionForm::None},
    {70, 75, ConditionForm::Text},
    {76, 81, ConditionForm::Number},
    {82, 83, ConditionForm::None},
    {84, 85, ConditionForm::Text},
    {86, 95, ConditionForm::Position},
    {96, 97, ConditionForm::Number},
    {98, 99, ConditionForm::Position},
    {100, 101, ConditionForm::Number},
    {102, 106, ConditionForm::Position},
    {107, 111, ConditionForm::Number},
    {112, 116, ConditionForm::Position},
    {117, 117, ConditionForm::TwoTexts},
    {118, 118, ConditionForm::TwoTextsPattern},
    {119, 120, ConditionForm::TwoTexts},
    {121, 121, ConditionForm::TwoTextsPattern},
    {122, 122, ConditionForm::TwoTexts},
    {123, 124, ConditionForm::DataLine},
    {125, 126, ConditionForm::None},
    {127, 132, ConditionForm::Text},
    {133, 134, ConditionForm::Position},
};

std::string Quoted(const std::string& label, const std::string& value) {
  return label + " \"" + value + "\"";
}

std::string Number(const std::string& label, long long value) {
  return label + " " + text::Decimal(value);
}

std::string Pair(const std::string& label, long long x, long long y) {
  return label + " (" + text::Decimal(x) + "," + text::Decimal(y) + ")";
}

// The look rows' fields: species, markings or gender by row.
const std::string* LookField(const TriggeringPlayer& p, int n) {
  // The result points at the player's field and is null when the event supplies none, so callers
  // must test it. Rows that match no test here fall through to species.
  if (n == 16 || n == 17 || n == 21 || n == 29) return p.markings;
  if (n >= 30 && n <= 35) return p.gender;
  if (n == 84 || n == 85) return p.colors;
  return p.species;
}

// Repeats the row tests of LookField; a row moved in one must move in the other, or the label
// would name a different field from the value shown.
const char* LookLabel(int n) {
  if (n == 16 || n == 17 || n == 21 || n == 29) return "markings";
  if (n >= 30 && n <= 35) return "gender";
  if (n == 84 || n == 85) return "colours";
  return "species";
}

}  // namespace

// No value means the number is outside the table, which differs from ConditionForm::None, the form
// listed for known rows such as 14. Row 98, for example, passes 86 to 95 and 96 to 97 and gets
// Position from the range 98 to 99.
std::optional<ConditionForm> ConditionFormOf(std::int16_t n) {
  for (const auto& range : kForms) {
    if (n >= range.from && n <= range.to) return range.form;
  }
  return std::nullopt;
}

// Describes the current value a condition row looks at, as a label and the value, without judging
// whether the condition holds. The ranges are tested first and return early, then the switch takes
// the single rows, and the dice ranges come last. Rows 112 to 124 and numbers outside 0 to 134
// give an empty string.
std::string ConditionSubject(const Bot& bot, std::int16_t n, std::int16_t event) {
  const GameState& g = bot.game;
  const TriggeringPlayer player = TriggeringPlayerOf(g, event);
  // Rows 92 to 99 have two sets of fields: the ds ones for the player trigger event and the dsbot
  // ones for every other event.
  const bool otherTrigger = event == event::kPlayerTrigger;
  if (n >= 0 && n <= 1) {
    return player.name ? Quoted("player", *player.name) : "no player for this event";
  }
  if (n >= 2 && n <= 7) return Quoted("message", g.messageText);
  if (n >= 8 && n <= 13) return Quoted("look description", g.lookDesc);
  if ((n >= 14 && n <= 35) || n == 84 || n == 85) {
    const std::string* field = LookField(player, n);
    // When a move event supplies no colours through the player, row 84 shows those stored with the
    // move. The pointer leads into the bot's game state, which outlives this call.
    if (field == nullptr && (n == 84) && event == event::kAvatarMoved) field = &g.moveColors;
    return field ? Quoted(LookLabel(n), *field) : "no player for this event";
  }
  if (n >= 36 && n <= 69) {
    // The same rows 36 to 69 read the portrait code for the four speech-like events and the badge
    // for all others, so label and value are chosen by one flag.
    const bool speech = event == event::kSpeech || event == event::kShout ||
                        event == event::kWhisper || event == event::kOwnWhisper;
    return Quoted(speech ? "portrait code" : "badge", speech ? g.portraitCode : g.lookBadge);
  }
  switch (n) {
    // Rows that share a case look at the same field, so the text alone does not tell which of them
    // was asked about.
    case 70:
    case 71:
      return Quoted("map", g.mapName);
    case 72:
    case 73:
      return Quoted("previous map", g.previousMapName);
    case 74:
    case 75:
      return Quoted("visitors", g.visitors);
    case 76:
    case 77:
      return Number("hour", g.fstHour);
    case 78:
    case 79:
      return Number("minute", g.fstMinute);
    case 80:
    case 81:
      return Number("second", g.fstSecond);
    case 82:
    case 83:
      return Quoted("median", g.fstMedian);
    case 86:
    case 87:
      return Pair("moved from", g.moveFromX, g.moveFromY);
    case 88:
    case 89:
    case 90:
    case 91:
      return Pair("moved into", g.moveIntoX, g.moveIntoY);
    case 92:
    case 93:
      return otherTrigger ? Pair("trigger from", g.dsFromX, g.dsFromY)
                          : Pair("trigger from", g.dsbotFromX, g.dsbotFromY);
    case 94:
    case 95:
      return otherTrigger ? Pair("trigger into", g.dsIntoX, g.dsIntoY)
                          : Pair("trigger into", g.dsbotIntoX, g.dsbotIntoY);
    case 96:
    case 97:
      return Number("trigger", otherTrigger ? g.dsTrigger : g.dsbotTrigger);
    case 98:
    case 99:
      return otherTrigger ? Pair("trigger at", g.dsTriggerX, g.dsTriggerY)
                          : Pair("trigger at", g.dsbotTriggerX, g.dsbotTriggerY);
    case 100:
      // Unlike the pairs around them, rows 100 and 101 look at different fields, the amount and
      // the sides.
      return Number("dice amount", g.diceAmount);
    case 101:
      return Number("dice sides", g.diceSides);
    case 125:
    case 126:
      // The mode is shown as the number stored in the profile, since these rows take no parameter
      // to compare it with.
      return Number("client mode", bot.profile.connectClient);
    case 127:
    case 128:
      return Quoted("owners", bot.profile.owners);
    case 129:
    case 130:
      return Quoted("maps", bot.profile.maps);
    case 131:
    case 132:
      return Quoted("dream", g.dreamName);
    case 133:
    case 134:
      return Pair("dream at", g.dreamX, g.dreamY);
    default:
      break;
  }
  if (n >= 102 && n <= 106) {
    std::string dice;
    // A comma goes in front of each value except the first, recognised by the text still being
    // empty: 3, 5 and 1 give "dice 3,5,1".
    for (const auto& v : g.diceValues) dice += (dice.empty() ? "" : ",") + text::Decimal(v);
    return "dice " + dice;
  }
  if (n >= 107 && n <= 111) return Number("dice total", g.diceTotal);
  return {};
}

}  // namespace wyrel
