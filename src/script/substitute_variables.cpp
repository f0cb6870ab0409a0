// Substitution keeps the layered order of the families (each replacement over the text as the
// earlier ones left it, so that inserted text is expanded by the later names), but does not
// search the text once per name. Every built-in name is "[" + word + "]" with no bracket inside,
// so an occurrence of it can only stand at a "[" and end at the next "]": one pass collects the
// bracketed words the text holds, and a name absent from that set is skipped without touching
// the text. The text is rewritten, and the set collected again, only when a name is present.
#include "script/substitute_variables.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bot/bot.h"
#include "script/events.h"
#include "text/text.h"

namespace wyrel {

namespace {

// "[" + something without brackets + "]": the shape the word set can answer for.
bool IsBracketWord(std::string_view name) {
  return name.size() >= 2 && name.front() == '[' && name.back() == ']' &&
         name.find_first_of("[]", 1) == name.size() - 1;
}

class Substitution {
 public:
  Substitution(const Bot& bot, std::string& text)
      : bot_(bot), text_(text), limit_(std::max(bot.settings.substitutionLimit, text.size())) {
    collect();
  }

  // True while some bracketed word is in the text: every later name needs one.
  bool open() const { return !cut_ && !words_.empty(); }
  bool cut() const { return cut_; }
  bool holds(std::string_view name) const { return words_.count(name) != 0; }
  const std::unordered_set<std::string_view>& words() const { return words_; }

  // A name of any shape (the user's variables): searched in the text itself.
  void anyName(std::string_view name, std::string_view value) {
    if (cut_ || name.empty()) return;
    if (IsBracketWord(name)) {
      (*this)(name, value);
    } else if (text_.find(name) != std::string::npos) {
      replace(name, value);
    }
  }

  void operator()(std::string_view name, std::string_view value) {
    if (!cut_ && holds(name)) replace(name, value);
  }
  void operator()(std::string_view name, long long value) {
    if (!cut_ && holds(name)) replace(name, text::Decimal(value));
  }
  // The value is made only when the name is present (the clock is read only then).
  template <typename F>
  void lazy(std::string_view name, F&& value) {
    if (!cut_ && holds(name)) replace(name, value());
  }

 private:
  void collect() {
    words_.clear();
    std::size_t open = std::string::npos;
    for (std::size_t i = text_.find_first_of("[]"); i != std::string::npos;
         i = text_.find_first_of("[]", i + 1)) {
      if (text_[i] == '[') {
        open = i;
      } else if (open != std::string::npos) {
        words_.insert(std::string_view(text_).substr(open, i - open + 1));
        open = std::string::npos;
      }
    }
  }

  void replace(std::string_view name, std::string_view value) {
    std::string out;
    out.reserve(std::min(limit_, text_.size() + (value.size() > name.size() ? value.size() : 0)));
    std::size_t from = 0;
    while (true) {
      const std::size_t at = text_.find(name, from);
      if (at == std::string::npos) break;
      out.append(text_, from, at - from);
      out.append(value);
      from = at + name.size();
      if (out.size() > limit_) break;
    }
    if (out.size() <= limit_) out.append(text_, from, std::string::npos);
    if (out.size() > limit_) {
      out.resize(limit_);
      cut_ = true;
      bot_.Log("a substituted line grew past " + text::Decimal(static_cast<long long>(limit_)) +
               " bytes and was cut there (at " + std::string(name) + ")");
    }
    text_ = std::move(out);
    collect();
  }

  const Bot& bot_;
  std::string& text_;
  const std::size_t limit_;
  bool cut_ = false;
  std::unordered_set<std::string_view> words_;
};

std::string Pair(long long x, long long y) {
  return "(" + text::Decimal(x) + "," + text::Decimal(y) + ")";
}

void PlayerVariables(Substitution& r, const GameState& g, int event) {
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
  const EventInfo* row = FindEvent(static_cast<std::int16_t>(event));
  switch (row ? row->player : EventPlayer::None) {
    case EventPlayer::Speaker:
      name(g.speakerName);
      looks(g.portraitColors, g.portraitGender, g.portraitSpecies, g.portraitMarkings,
            g.speakerDesc);
      break;
    case EventPlayer::OwnAvatar:
      name(g.wyrelName);
      looks(g.wyrelColors, g.wyrelGender, g.wyrelSpecies, g.wyrelMarkings, g.wyrelDesc);
      break;
    case EventPlayer::Looked:
      name(g.lookName);
      break;
    case EventPlayer::Arrived:
      name(g.arrivedName);
      break;
    case EventPlayer::Stayed:
      name(g.stayedName);
      break;
    case EventPlayer::Departed:
      name(g.departedName);
      break;
    case EventPlayer::Actor:
      name(g.actorName);
      break;
    case EventPlayer::Online:
      name(g.onlineName);
      break;
    case EventPlayer::CookieFirst:
      name(g.cookieFirstName);
      r("[cookiename]", g.cookieSecondName);
      break;
    case EventPlayer::CookieSecond:
      name(g.cookieSecondName);
      r("[cookiename]", g.cookieFirstName);
      break;
    case EventPlayer::None:
      break;
  }
}

// K of a word "[" + prefix + K + "]", K written as Decimal writes it (no sign, no leading
// zero), when K is at least `from` and at most `most`.
std::optional<std::size_t> NumberedWord(std::string_view word, std::string_view prefix,
                                        std::size_t from, std::size_t most) {
  if (word.size() < prefix.size() + 3 || word.substr(1, prefix.size()) != prefix) return {};
  const std::string_view digits = word.substr(prefix.size() + 1, word.size() - prefix.size() - 2);
  if (digits.size() > 18 || digits[0] == '0') return {};
  std::size_t k = 0;
  for (const char c : digits) {
    if (!text::IsDigit(c)) return {};
    k = k * 10 + static_cast<std::size_t>(c - '0');
  }
  if (k < from || k > most) return {};
  return k;
}

// The smallest K from `from` to `most` that some word of one of the prefixes names: the
// families numbered 1 to n are walked in order, but only where the text names a number.
std::optional<std::size_t> NextNumbered(const Substitution& r,
                                        std::initializer_list<std::string_view> prefixes,
                                        std::size_t from, std::size_t most) {
  std::optional<std::size_t> best;
  for (const std::string_view word : r.words()) {
    for (const std::string_view prefix : prefixes) {
      if (const auto k = NumberedWord(word, prefix, from, most); k && (!best || *k < *best)) {
        best = k;
      }
    }
  }
  return best;
}

void MessageWords(Substitution& r, const std::string& message) {
  if (message.empty()) return;
  // Word K starts at starts[K - 1] and ends before the next single space.
  std::vector<std::size_t> starts{0};
  for (std::size_t at = message.find(' '); at != std::string::npos;
       at = message.find(' ', at + 1)) {
    starts.push_back(at + 1);
  }
  const std::size_t n = starts.size();
  for (std::size_t k = 1; r.open();) {
    const auto next = NextNumbered(r, {"word", "startingword"}, k, n);
    if (!next) return;
    k = *next;
    const std::size_t begin = starts[k - 1];
    const std::size_t end = k < n ? starts[k] - 1 : message.size();
    const std::string number = text::Decimal(static_cast<long long>(k));
    r("[word" + number + "]", std::string_view(message).substr(begin, end - begin));
    // [startingwordK] is the rest of the message from word K on, exactly as the words stand.
    r("[startingword" + number + "]", std::string_view(message).substr(begin));
    ++k;
  }
}

void Dice(Substitution& r, const GameState& g) {
  if (g.diceAmount <= 0) return;
  // A roll listed with fewer values than its amount leaves the missing dice's names as they are.
  const std::size_t n = std::min(static_cast<std::size_t>(g.diceAmount), g.diceValues.size());
  for (std::size_t k = 1; r.open();) {
    const auto next = NextNumbered(r, {"die"}, k, n);
    if (!next) return;
    k = *next;
    r("[die" + text::Decimal(static_cast<long long>(k)) + "]", g.diceValues[k - 1]);
    ++k;
  }
}

void BuiltIn(Substitution& r, const Bot& bot) {
  const GameState& g = bot.game;
  PlayerVariables(r, g, bot.script.currentEvent);
  if (!r.open()) return;
  MessageWords(r, g.messageText);
  if (!r.open()) return;

  r("[wyrel.name]", g.wyrelName);
  r("[wyrel.desc]", g.wyrelDesc);
  r("[wyrel.badge]", g.wyrelBadge);
  r("[wyrel.colors]", g.wyrelColors);
  r("[wyrel.gender]", g.wyrelGender);
  r("[wyrel.markings]", g.wyrelMarkings);
  r("[wyrel.species]", g.wyrelSpecies);
  r("[wyrel.owners]", bot.profile.owners);
  r.lazy("[wyrel.into]", [&] { return Pair(g.wyrelIntoX, g.wyrelIntoY); });
  r.lazy("[wyrel.from]", [&] { return Pair(g.wyrelFromX, g.wyrelFromY); });
  r("[wyrel.into.x]", g.wyrelIntoX);
  r("[wyrel.into.y]", g.wyrelIntoY);
  r("[wyrel.from.x]", g.wyrelFromX);
  r("[wyrel.from.y]", g.wyrelFromY);
  if (!r.open()) return;

  // The clock is read anew for each variable, as the time may move on between them.
  const Clock& clock = *bot.clock;
  r.lazy("[date]", [&] { return clock.dateText(); });
  r.lazy("[time]", [&] { return clock.timeText(); });
  r.lazy("[hour]", [&] { return text::Decimal(clock.now().hour); });
  r.lazy("[minute]", [&] { return text::Decimal(clock.now().minute); });
  r.lazy("[second]", [&] { return text::Decimal(clock.now().second); });
  r.lazy("[median]", [&] { return text::Right(clock.timeText(), 2); });
  if (!r.open()) return;

  const auto fst = [&] {
    return text::Decimal(g.fstHour) + ":" + text::Decimal(g.fstMinute) + ":" +
           text::Decimal(g.fstSecond) + " " + g.fstMedian;
  };
  r.lazy("[fst]", fst);
  r.lazy("[fst.time]", fst);
  r("[fst.hour]", g.fstHour);
  r("[fst.minute]", g.fstMinute);
  r("[fst.second]", g.fstSecond);
  r("[fst.median]", g.fstMedian);
  if (!r.open()) return;

  r("[move.colors]", g.moveColors);
  r("[move.from.x]", g.moveFromX);
  r("[move.from.y]", g.moveFromY);
  r("[move.frame]", g.moveFrame);
  r("[move.into.x]", g.moveIntoX);
  r("[move.into.y]", g.moveIntoY);
  r.lazy("[move.into]", [&] { return Pair(g.moveIntoX, g.moveIntoY); });
  r.lazy("[move.from]", [&] { return Pair(g.moveFromX, g.moveFromY); });
  if (!r.open()) return;

  r("[look.name]", g.lookName);
  r("[look.colors]", g.lookColors);
  r("[look.gender]", g.lookGender);
  r("[look.species]", g.lookSpecies);
  r("[look.markings]", g.lookMarkings);
  r("[look.badge]", g.lookBadge);
  r("[look.desc]", g.lookDesc);
  if (!r.open()) return;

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
  if (!r.open()) return;

  r("[breath.x]", g.breathX);
  r("[breath.y]", g.breathY);
  r("[flame.x]", g.flameX);
  r("[flame.y]", g.flameY);

  r("[dream.name]", g.dreamName);
  r("[dream.x]", g.dreamX);
  r("[dream.y]", g.dreamY);
  if (!r.open()) return;

  r("[message]", g.messageText);
  r("[visitors]", g.visitors);
  r("[visitorcount]", g.visitorCount);
  r("[map]", g.mapName);
  r("[previousmap]", g.previousMapName);
  if (!r.open()) return;

  Dice(r, g);

  r("[dice.total]", g.diceTotal);
  r("[dice.amount]", g.diceAmount);
  r("[dice.sides]", g.diceSides);
}

}  // namespace

void SubstituteInPlace(const Bot& bot, std::string& text) {
  if (text.find('[') == std::string::npos && !bot.variables.hasUnbracketedName()) return;
  Substitution r(bot, text);
  for (const auto& row : bot.variables.rows()) r.anyName(row.name, row.value);
  if (r.open()) BuiltIn(r, bot);
}

std::string SubstituteVariables(const Bot& bot, const std::string& input) {
  std::string text = input;
  SubstituteInPlace(bot, text);
  return text;
}

// Kept beside the substitution that replaces them; a test holds the two together.
constexpr std::string_view kBuiltinNames[] = {
    "[player]",
    "[player.name]",
    "[player.colors]",
    "[player.gender]",
    "[player.species]",
    "[player.markings]",
    "[player.desc]",
    "[cookiename]",
    "[wyrel.name]",
    "[wyrel.desc]",
    "[wyrel.badge]",
    "[wyrel.colors]",
    "[wyrel.gender]",
    "[wyrel.markings]",
    "[wyrel.species]",
    "[wyrel.owners]",
    "[wyrel.into]",
    "[wyrel.from]",
    "[wyrel.into.x]",
    "[wyrel.into.y]",
    "[wyrel.from.x]",
    "[wyrel.from.y]",
    "[date]",
    "[time]",
    "[hour]",
    "[minute]",
    "[second]",
    "[median]",
    "[fst]",
    "[fst.time]",
    "[fst.hour]",
    "[fst.minute]",
    "[fst.second]",
    "[fst.median]",
    "[move.colors]",
    "[move.from.x]",
    "[move.from.y]",
    "[move.frame]",
    "[move.into.x]",
    "[move.into.y]",
    "[move.into]",
    "[move.from]",
    "[look.name]",
    "[look.colors]",
    "[look.gender]",
    "[look.species]",
    "[look.markings]",
    "[look.badge]",
    "[look.desc]",
    "[dsbot.from.x]",
    "[dsbot.from.y]",
    "[dsbot.into.x]",
    "[dsbot.into.y]",
    "[dsbot.trigger]",
    "[dsbot.trigger.x]",
    "[dsbot.trigger.y]",
    "[ds.from.x]",
    "[ds.from.y]",
    "[ds.into.x]",
    "[ds.into.y]",
    "[ds.trigger]",
    "[ds.trigger.x]",
    "[ds.trigger.y]",
    "[breath.x]",
    "[breath.y]",
    "[flame.x]",
    "[flame.y]",
    "[dream.name]",
    "[dream.x]",
    "[dream.y]",
    "[message]",
    "[visitors]",
    "[visitorcount]",
    "[map]",
    "[previousmap]",
    "[dice.total]",
    "[dice.amount]",
    "[dice.sides]",
};
constexpr std::string_view kNumberedFamilies[] = {"[word", "[startingword", "[die"};

std::span<const std::string_view> BuiltinVariableNames() {
  return kBuiltinNames;
}

std::span<const std::string_view> NumberedVariableFamilies() {
  return kNumberedFamilies;
}

bool IsBuiltinVariableName(std::string_view name) {
  for (const auto fixed : kBuiltinNames) {
    if (fixed == name) return true;
  }
  if (name.size() < 3 || name.back() != ']') return false;
  for (const auto family : kNumberedFamilies) {
    if (!name.starts_with(family)) continue;
    const auto digits = name.substr(family.size(), name.size() - family.size() - 1);
    if (digits.empty() || digits.size() > 9 || digits[0] == '0') continue;
    bool allDigits = true;
    for (const char c : digits) allDigits = allDigits && text::IsDigit(c);
    if (allDigits) return true;
  }
  return false;
}

}  // namespace wyrel
