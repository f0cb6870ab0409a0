/*
 * Replaces the variables in a script line one name after another, as a plain model of
 * substitution. The text moves through a single Replacer: first the bot's own variables, then the
 * names that depend on the current event, the words of the message, and finally the fixed game
 * values. Each step works on the result of the one before, so a name brought in by an inserted
 * value is replaced only if its turn is still to come. The order of the calls is therefore part of
 * the result and must not be changed casually.
 */
#include "reference_substitution.h"

#include <string_view>

#include "bot/bot.h"
#include "text/text.h"

namespace wyrel::test {

namespace {

class Replacer {
 public:
  explicit Replacer(std::string text) : text_(std::move(text)) {}
  // The result goes back into text_, so later calls also see the inserted values. The search
  // beforehand saves building a new string when the name does not occur.
  void operator()(std::string_view name, std::string_view value) {
    if (text_.find(name) != std::string::npos) text_ = text::ReplaceAll(text_, name, value);
  }
  // The temporary text from Decimal lives until the inner call returns, so the view of it stays
  // valid.
  void operator()(std::string_view name, long long value) { (*this)(name, text::Decimal(value)); }
  bool mayHold(char c) const { return text_.find(c) != std::string::npos; }
  // Moves the text out, so this has to be the last use of the object.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

std::string Pair(long long x, long long y) {
  return "(" + text::Decimal(x) + "," + text::Decimal(y) + ")";
}

// The event decides whose name [player] stands for. Events 4 to 11 without exception also fill in
// the looks, while the later ones give only the name and leave [player.colors] and its like as
// written. For an event without a case, such as -1, even [player] stays.
void PlayerVariables(Replacer& r, const GameState& g, int event) {
  auto name = [&](const std::string& value) {
    r("[player]", value);
    r("[player.name]", value);
  };
  auto looks = [&](const std::string& colors, const std::string& gender, const std::string& species,
                   const std::string& markings, const std::string& desc) {
    r("[player.colors]", colors);
    r("[player.gender]", gender);
    r("[player.species]", species);
    r("[player.markings]", markings);
    r("[player.desc]", desc);
  };
  switch (event) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
      name(g.speakerName);
      looks(g.portraitColors, g.portraitGender, g.portraitSpecies, g.portraitMarkings,
            g.speakerDesc);
      break;
    case 8:
    case 9:
    case 10:
      name(g.wyrelName);
      looks(g.wyrelColors, g.wyrelGender, g.wyrelSpecies, g.wyrelMarkings, g.wyrelDesc);
      break;
    case 13:
    case 14:
      name(g.lookName);
      break;
    case 21:
      name(g.arrivedName);
      break;
    case 22:
      name(g.stayedName);
      break;
    case 23:
      name(g.departedName);
      break;
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 44:
    case 45:
      name(g.actorName);
      break;
    case 36:
    case 37:
      name(g.onlineName);
      break;
    case 40:
    case 42:
      name(g.cookieFirstName);
      r("[cookiename]", g.cookieSecondName);
      break;
    // The two names trade places compared with events 40 and 42, so [cookiename] is always the
    // other party.
    case 41:
      name(g.cookieSecondName);
      r("[cookiename]", g.cookieFirstName);
      break;
    default:
      break;
  }
}

void MessageWords(Replacer& r, const std::string& message) {
  // With no message there are no words, so [word1] stays in the text instead of becoming empty.
  if (message.empty()) return;
  std::vector<std::string> words;
  std::size_t from = 0;
  // Splits at every single blank, so two in a row give an empty word: "hi  you" becomes "hi", ""
  // and "you", and "you" is word 3.
  while (true) {
    const auto at = message.find(' ', from);
    words.push_back(message.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  // [startingwordK] is the rest of the message from word K on, exactly as the words stand.
  std::vector<std::size_t> starts;
  std::size_t pos = 0;
  for (const auto& w : words) {
    starts.push_back(pos);
    // The 1 counts the blank behind the word. For "hi  you" the starts are 0, 3 and 4.
    pos += w.size() + 1;
  }
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (!r.mayHold('[')) return;
    const std::string number = text::Decimal(static_cast<long long>(k + 1));
    // The closing bracket belongs to the name, so replacing [word1] cannot damage [word12].
    // Numbers beyond the last word are left as they are.
    r("[word" + number + "]", words[k]);
    r("[startingword" + number + "]", std::string_view(message).substr(starts[k]));
  }
}

}  // namespace

std::string ReferenceSubstituteVariables(const Bot& bot, const std::string& input) {
  const bool anyBracket = input.find('[') != std::string::npos;
  // The bot's own variables may have names without brackets, so a text without "[" can be returned
  // early only if there are none of those.
  if (!anyBracket && !bot.variables.hasUnbracketedName()) return input;

  Replacer r(input);
  const GameState& g = bot.game;

  // These go first, so a row whose value is "[map]" still ends up as the map's name, and a row
  // that shares a built-in name wins over it. Among themselves the rows apply in table order. An
  // empty name is skipped because a search for it would succeed in any text.
  for (const auto& row : bot.variables.rows()) {
    if (!row.name.empty()) r(row.name, row.value);
  }
  // All names from here on begin with "[", so a text without one is finished.
  if (!r.mayHold('[')) return r.take();

  PlayerVariables(r, g, bot.script.currentEvent);
  MessageWords(r, g.messageText);

  r("[wyrel.name]", g.wyrelName);
  r("[wyrel.desc]", g.wyrelDesc);
  r("[wyrel.badge]", g.wyrelBadge);
  r("[wyrel.colors]", g.wyrelColors);
  r("[wyrel.gender]", g.wyrelGender);
  r("[wyrel.markings]", g.wyrelMarkings);
  r("[wyrel.species]", g.wyrelSpecies);
  r("[wyrel.owners]", bot.profile.owners);
  r("[wyrel.into]", Pair(g.wyrelIntoX, g.wyrelIntoY));
  r("[wyrel.from]", Pair(g.wyrelFromX, g.wyrelFromY));
  r("[wyrel.into.x]", g.wyrelIntoX);
  r("[wyrel.into.y]", g.wyrelIntoY);
  r("[wyrel.from.x]", g.wyrelFromX);
  r("[wyrel.from.y]", g.wyrelFromY);

  // The clock is read anew for each variable, as the time may move on between them.
  const Clock& clock = *bot.clock;
  // Spares the clock readings when nothing is left to replace.
  if (r.mayHold('[')) {
    r("[date]", clock.dateText());
    r("[time]", clock.timeText());
    r("[hour]", clock.now().hour);
    r("[minute]", clock.now().minute);
    r("[second]", clock.now().second);
    // The last two characters of the time text are taken as they come.
    r("[median]", text::Right(clock.timeText(), 2));
  }

  const std::string fst = text::Decimal(g.fstHour) + ":" + text::Decimal(g.fstMinute) + ":" +
                          text::Decimal(g.fstSecond) + " " + g.fstMedian;
  r("[fst]", fst);
  r("[fst.time]", fst);
  r("[fst.hour]", g.fstHour);
  r("[fst.minute]", g.fstMinute);
  r("[fst.second]", g.fstSecond);
  r("[fst.median]", g.fstMedian);

  r("[move.colors]", g.moveColors);
  r("[move.from.x]", g.moveFromX);
  r("[move.from.y]", g.moveFromY);
  r("[move.frame]", g.moveFrame);
  r("[move.into.x]", g.moveIntoX);
  r("[move.into.y]", g.moveIntoY);
  r("[move.into]", Pair(g.moveIntoX, g.moveIntoY));
  r("[move.from]", Pair(g.moveFromX, g.moveFromY));

  r("[look.name]", g.lookName);
  r("[look.colors]", g.lookColors);
  r("[look.gender]", g.lookGender);
  r("[look.species]", g.lookSpecies);
  r("[look.markings]", g.lookMarkings);
  r("[look.badge]", g.lookBadge);
  r("[look.desc]", g.lookDesc);

  r("[dsbot.from.x]", g.dsbotFromX);
  r("[dsbot.from.y]", g.dsbotFromY);
  r("[dsbot.into.x]", g.dsbotIntoX);
  r("[dsbot.into.y]", g.dsbotIntoY);
  r("[dsbot.trigger]", g.dsbotTrigger);
  r("[dsbot.trigger.x]", g.dsbotTriggerX);
  r("[dsbot.trigger.y]", g.dsbotTriggerY);
  r("[ds.from.x]", g.dsFromX);
  r("[ds.from.y]", g.dsFromY);
  r("[ds.into.x]", g.dsIntoX);
  r("[ds.into.y]", g.dsIntoY);
  r("[ds.trigger]", g.dsTrigger);
  r("[ds.trigger.x]", g.dsTriggerX);
  r("[ds.trigger.y]", g.dsTriggerY);

  r("[breath.x]", g.breathX);
  r("[breath.y]", g.breathY);
  r("[flame.x]", g.flameX);
  r("[flame.y]", g.flameY);

  r("[dream.name]", g.dreamName);
  r("[dream.x]", g.dreamX);
  r("[dream.y]", g.dreamY);

  // Names inside the message are replaced only if they come later: a spoken "[map]" is filled in
  // below, while "[wyrel.name]" had its turn above and stays.
  r("[message]", g.messageText);
  r("[visitors]", g.visitors);
  r("[visitorcount]", g.visitorCount);
  r("[map]", g.mapName);
  r("[previousmap]", g.previousMapName);

  // A roll listed with fewer values than its amount leaves the missing dice's names as they are.
  for (int k = 1; k <= g.diceAmount && r.mayHold('['); ++k) {
    if (static_cast<std::size_t>(k) > g.diceValues.size()) break;
    // The amount limits the loop too. With amount 1 and values 4 and 5, [die1] becomes 4 and
    // [die2] stays, although a second value is held.
    r("[die" + text::Decimal(k) + "]", g.diceValues[static_cast<std::size_t>(k - 1)]);
  }

  r("[dice.total]", g.diceTotal);
  r("[dice.amount]", g.diceAmount);
  r("[dice.sides]", g.diceSides);
  return r.take();
}

}  // namespace wyrel::test
