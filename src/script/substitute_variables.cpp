// Substitution keeps the layered order of the families (each replacement over the text as the
// earlier ones left it, so that inserted text is expanded by the later names), but does not
// search the text once per name. Every built-in name is "[" + word + "]" with no bracket inside,
// so an occurrence of it can only stand at a "[" and end at the next "]": one pass collects the
// bracketed words the text holds, and a name absent from that set is skipped without touching
// the text. The text is rewritten, and the set collected again, only when a name is present.
#include "script/substitute_variables.h"

#include <algorithm>
#include <array>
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
  // The value is made only when the name is present (the clock is read only then); a name
  // without a value (nullopt) stays as written.
  template <typename F>
  void lazy(std::string_view name, F&& value) {
    if (cut_ || !holds(name)) return;
    if (const std::optional<std::string> v = value()) replace(name, *v);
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

// --- The built-in names, in the order substitution replaces them.

using Value = std::optional<std::string> (*)(const Bot& bot);

template <const std::string GameState::*kField>
std::optional<std::string> Text(const Bot& bot) {
  return bot.game.*kField;
}

template <std::int16_t GameState::*kField>
std::optional<std::string> Number(const Bot& bot) {
  return text::Decimal(bot.game.*kField);
}

template <std::int16_t GameState::*kX, std::int16_t GameState::*kY>
std::optional<std::string> Position(const Bot& bot) {
  return Pair(bot.game.*kX, bot.game.*kY);
}

EventPlayer PlayerOf(const Bot& bot) {
  const EventInfo* row = FindEvent(bot.script.currentEvent);
  return row ? row->player : EventPlayer::None;
}

// The name of the event's player; nullopt (the name stays) for an event without one.
std::optional<std::string> PlayerName(const Bot& bot) {
  const GameState& g = bot.game;
  switch (PlayerOf(bot)) {
    case EventPlayer::Speaker:
      return g.speakerName;
    case EventPlayer::OwnAvatar:
      return g.wyrelName;
    case EventPlayer::Looked:
      return g.lookName;
    case EventPlayer::Arrived:
      return g.arrivedName;
    case EventPlayer::Stayed:
      return g.stayedName;
    case EventPlayer::Departed:
      return g.departedName;
    case EventPlayer::Actor:
      return g.actorName;
    case EventPlayer::Online:
      return g.onlineName;
    case EventPlayer::CookieFirst:
      return g.cookieFirstName;
    case EventPlayer::CookieSecond:
      return g.cookieSecondName;
    case EventPlayer::None:
      break;
  }
  return std::nullopt;
}

// The looks of the speaker's portrait, or of the bot itself for its own echoes; nullopt for
// any other event.
template <const std::string GameState::*kSpeaker, const std::string GameState::*kOwn>
std::optional<std::string> PlayerLooks(const Bot& bot) {
  switch (PlayerOf(bot)) {
    case EventPlayer::Speaker:
      return bot.game.*kSpeaker;
    case EventPlayer::OwnAvatar:
      return bot.game.*kOwn;
    default:
      return std::nullopt;
  }
}

// The other name of a cookie message.
std::optional<std::string> CookieName(const Bot& bot) {
  switch (PlayerOf(bot)) {
    case EventPlayer::CookieFirst:
      return bot.game.cookieSecondName;
    case EventPlayer::CookieSecond:
      return bot.game.cookieFirstName;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> Owners(const Bot& bot) {
  return bot.profile.owners;
}

// The clock is read anew for each variable, as the time may move on between them.
std::optional<std::string> Date(const Bot& bot) {
  return bot.clock->dateText();
}
std::optional<std::string> Time(const Bot& bot) {
  return bot.clock->timeText();
}
std::optional<std::string> Hour(const Bot& bot) {
  return text::Decimal(bot.clock->now().hour);
}
std::optional<std::string> Minute(const Bot& bot) {
  return text::Decimal(bot.clock->now().minute);
}
std::optional<std::string> Second(const Bot& bot) {
  return text::Decimal(bot.clock->now().second);
}
std::optional<std::string> Median(const Bot& bot) {
  return text::Right(bot.clock->timeText(), 2);
}

std::optional<std::string> StandardTime(const Bot& bot) {
  const GameState& g = bot.game;
  return text::Decimal(g.fstHour) + ":" + text::Decimal(g.fstMinute) + ":" +
         text::Decimal(g.fstSecond) + " " + g.fstMedian;
}

enum class Kind : std::uint8_t {
  Fixed,  // `name` stands for `value`
  Words,  // "[wordK]" and "[startingwordK]", K from 1, from the message
  Dice,   // "[dieK]", K from 1, from the last roll
};

struct Builtin {
  std::string_view name;  // the name, or for a family the part before its number
  Value value = nullptr;
  Kind kind = Kind::Fixed;
};

using G = GameState;

constexpr Builtin kBuiltins[] = {
    {"[player]", PlayerName},
    {"[player.name]", PlayerName},
    {"[player.colors]", PlayerLooks<&G::portraitColors, &G::wyrelColors>},
    {"[player.gender]", PlayerLooks<&G::portraitGender, &G::wyrelGender>},
    {"[player.species]", PlayerLooks<&G::portraitSpecies, &G::wyrelSpecies>},
    {"[player.markings]", PlayerLooks<&G::portraitMarkings, &G::wyrelMarkings>},
    {"[player.desc]", PlayerLooks<&G::speakerDesc, &G::wyrelDesc>},
    {"[cookiename]", CookieName},
    {"[word", nullptr, Kind::Words},
    {"[startingword", nullptr, Kind::Words},
    {"[wyrel.name]", Text<&G::wyrelName>},
    {"[wyrel.desc]", Text<&G::wyrelDesc>},
    {"[wyrel.badge]", Text<&G::wyrelBadge>},
    {"[wyrel.colors]", Text<&G::wyrelColors>},
    {"[wyrel.gender]", Text<&G::wyrelGender>},
    {"[wyrel.markings]", Text<&G::wyrelMarkings>},
    {"[wyrel.species]", Text<&G::wyrelSpecies>},
    {"[wyrel.owners]", Owners},
    {"[wyrel.into]", Position<&G::wyrelIntoX, &G::wyrelIntoY>},
    {"[wyrel.from]", Position<&G::wyrelFromX, &G::wyrelFromY>},
    {"[wyrel.into.x]", Number<&G::wyrelIntoX>},
    {"[wyrel.into.y]", Number<&G::wyrelIntoY>},
    {"[wyrel.from.x]", Number<&G::wyrelFromX>},
    {"[wyrel.from.y]", Number<&G::wyrelFromY>},
    {"[date]", Date},
    {"[time]", Time},
    {"[hour]", Hour},
    {"[minute]", Minute},
    {"[second]", Second},
    {"[median]", Median},
    {"[fst]", StandardTime},
    {"[fst.time]", StandardTime},
    {"[fst.hour]", Number<&G::fstHour>},
    {"[fst.minute]", Number<&G::fstMinute>},
    {"[fst.second]", Number<&G::fstSecond>},
    {"[fst.median]", Text<&G::fstMedian>},
    {"[move.colors]", Text<&G::moveColors>},
    {"[move.from.x]", Number<&G::moveFromX>},
    {"[move.from.y]", Number<&G::moveFromY>},
    {"[move.frame]", Number<&G::moveFrame>},
    {"[move.into.x]", Number<&G::moveIntoX>},
    {"[move.into.y]", Number<&G::moveIntoY>},
    {"[move.into]", Position<&G::moveIntoX, &G::moveIntoY>},
    {"[move.from]", Position<&G::moveFromX, &G::moveFromY>},
    {"[look.name]", Text<&G::lookName>},
    {"[look.colors]", Text<&G::lookColors>},
    {"[look.gender]", Text<&G::lookGender>},
    {"[look.species]", Text<&G::lookSpecies>},
    {"[look.markings]", Text<&G::lookMarkings>},
    {"[look.badge]", Text<&G::lookBadge>},
    {"[look.desc]", Text<&G::lookDesc>},
    {"[dsbot.from.x]", Number<&G::dsbotFromX>},
    {"[dsbot.from.y]", Number<&G::dsbotFromY>},
    {"[dsbot.into.x]", Number<&G::dsbotIntoX>},
    {"[dsbot.into.y]", Number<&G::dsbotIntoY>},
    {"[dsbot.trigger]", Number<&G::dsbotTrigger>},
    {"[dsbot.trigger.x]", Number<&G::dsbotTriggerX>},
    {"[dsbot.trigger.y]", Number<&G::dsbotTriggerY>},
    {"[ds.from.x]", Number<&G::dsFromX>},
    {"[ds.from.y]", Number<&G::dsFromY>},
    {"[ds.into.x]", Number<&G::dsIntoX>},
    {"[ds.into.y]", Number<&G::dsIntoY>},
    {"[ds.trigger]", Number<&G::dsTrigger>},
    {"[ds.trigger.x]", Number<&G::dsTriggerX>},
    {"[ds.trigger.y]", Number<&G::dsTriggerY>},
    {"[breath.x]", Number<&G::breathX>},
    {"[breath.y]", Number<&G::breathY>},
    {"[flame.x]", Number<&G::flameX>},
    {"[flame.y]", Number<&G::flameY>},
    {"[dream.name]", Text<&G::dreamName>},
    {"[dream.x]", Number<&G::dreamX>},
    {"[dream.y]", Number<&G::dreamY>},
    {"[message]", Text<&G::messageText>},
    {"[visitors]", Text<&G::visitors>},
    {"[visitorcount]", Number<&G::visitorCount>},
    {"[map]", Text<&G::mapName>},
    {"[previousmap]", Text<&G::previousMapName>},
    {"[die", nullptr, Kind::Dice},
    {"[dice.total]", Number<&G::diceTotal>},
    {"[dice.amount]", Number<&G::diceAmount>},
    {"[dice.sides]", Number<&G::diceSides>},
};

constexpr std::size_t Count(Kind kind) {
  std::size_t n = 0;
  for (const auto& b : kBuiltins) n += b.kind == kind ? 1 : 0;
  return n;
}

template <bool kFixed, std::size_t N>
constexpr std::array<std::string_view, N> Names() {
  std::array<std::string_view, N> out{};
  std::size_t k = 0;
  for (const auto& b : kBuiltins) {
    if ((b.kind == Kind::Fixed) == kFixed) out[k++] = b.name;
  }
  return out;
}

constexpr auto kFixedNames = Names<true, Count(Kind::Fixed)>();
constexpr auto kFamilies = Names<false, std::size(kBuiltins) - Count(Kind::Fixed)>();

void BuiltIn(Substitution& r, const Bot& bot) {
  bool words = false;
  for (const Builtin& b : kBuiltins) {
    if (!r.open()) return;
    switch (b.kind) {
      case Kind::Fixed:
        r.lazy(b.name, [&] { return b.value(bot); });
        break;
      case Kind::Words:
        // Both word families are replaced together, number by number.
        if (!words) MessageWords(r, bot.game.messageText);
        words = true;
        break;
      case Kind::Dice:
        Dice(r, bot.game);
        break;
    }
  }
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

std::span<const std::string_view> BuiltinVariableNames() {
  return kFixedNames;
}

std::span<const std::string_view> NumberedVariableFamilies() {
  return kFamilies;
}

bool IsBuiltinVariableName(std::string_view name) {
  for (const auto fixed : kFixedNames) {
    if (fixed == name) return true;
  }
  if (name.size() < 3 || name.back() != ']') return false;
  for (const auto family : kFamilies) {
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
