// What one line of the game server means, as values: the parsers (server_line, text_line)
// return these and hold no state; ApplyServerEvents (apply_events) writes the game state and
// raises the script's events. Anything that depends on state a script may change while the
// line is handled (the ignore list, the bot's own name and colours, the visitors, the dreams,
// whether a game client is attached) is left to the apply step, so a script that changes it
// on one event of a line is seen by the next.
//
// Text fields are views into the line that was parsed: an event lives no longer than its line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace wyrel {

namespace server {

// "(You have been booted."
struct Booted {
  bool operator==(const Booted&) const = default;
};

// "/" an avatar moves, "<" one appears (then it has no previous position: 0, 0).
struct AvatarMoved {
  std::string_view colors;
  std::int16_t intoX = 0;
  std::int16_t intoY = 0;
  std::int16_t frame = 0;
  std::int16_t fromX = 0;
  std::int16_t fromY = 0;
  bool operator==(const AvatarMoved&) const = default;
};

// ";" the map file the bot is now on, with its name from the map table (or the unknown map's)
// and the extra event of its row (0 for none).
struct MapFile {
  std::string_view file;
  std::string_view name;
  std::int16_t extraEvent = 0;
  bool operator==(const MapFile&) const = default;
};

// "]-#A" a portrait by colours and spec, "]-#B" one by code.
struct Portrait {
  bool coded = false;
  std::string_view colors;
  std::string_view gender;
  std::string_view species;
  std::string_view markings;
  std::string_view code;
  bool operator==(const Portrait&) const = default;
};

// "]%1" a player is online, "]%0" offline.
struct OnlineReport {
  std::string_view name;
  bool online = false;
  bool operator==(const OnlineReport&) const = default;
};

// "]f" the answer to a look.
struct LookResult {
  std::string_view colors;
  std::string_view gender;
  std::string_view species;
  std::string_view markings;
  std::string_view name;
  bool operator==(const LookResult&) const = default;
};

// "]q" the server asks for the client's version; the bot answers unless a game client does.
struct VersionQuery {
  bool operator==(const VersionQuery&) const = default;
};

// "]s" a dream appears at a position; a line too short for a name only sets the position.
struct DreamAppears {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::optional<std::string_view> name;
  bool operator==(const DreamAppears&) const = default;
};

// "]t" the dream at a position is gone.
struct DreamDisappears {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const DreamDisappears&) const = default;
};

// "]va" and "]vb": a breath or a flame at a position.
struct Breath {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const Breath&) const = default;
};
struct Flame {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const Flame&) const = default;
};

// "6" (the bot's) and "7" (another player's) trigger reports: the step, then each trigger hit.
struct TriggerHit {
  std::int16_t trigger = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const TriggerHit&) const = default;
};
struct TriggerReport {
  bool bots = false;
  std::int16_t fromX = 0;
  std::int16_t fromY = 0;
  std::int16_t intoX = 0;
  std::int16_t intoY = 0;
  std::vector<TriggerHit> hits;
  bool operator==(const TriggerReport&) const = default;
};

// A text line begins: its events (and its echo) apply only while `firstWord`, the line's first
// word as it stands, is not on the ignore list.
struct TextLine {
  std::string_view firstWord;
  bool operator==(const TextLine&) const = default;
};

// The line as the console shows it (each "|" a blank), once its events have run, unless the
// bot has been stopped meanwhile.
struct Echo {
  std::string_view text;
  bool operator==(const Echo&) const = default;
};

// Someone says something. The bot's own speech and shout carry no speaker (the bot's own name
// is taken when applied); an emote is the bot's own when its speaker is the bot's name then;
// a whisper to the bot goes to the bot's own answers first.
enum class SaidKind {
  Speech,
  Emote,
  Shout,
  Whisper,
  OwnWhisper,
  OwnSpeech,
  OwnShout,
  HashMessage,
};
struct Said {
  SaidKind kind = SaidKind::Speech;
  std::string_view speaker;
  std::string_view message;
  bool operator==(const Said&) const = default;
};

// "([%" a cookie changes hands; "Your ..." lines set only the first name. Which of the three
// cookie events it raises depends on the bot's name when applied.
struct Cookie {
  std::string_view first;
  std::optional<std::string_view> second;
  bool operator==(const Cookie&) const = default;
};

// "([*" company lines: the actor, and what the rest of the line says. Every one of them sets
// the actor and clears the message text, also one that says nothing the bot knows.
enum class CompanyKind { Other, Accepted, Joins, Summons, JoinRequest, JoinInvitation, Your };
struct Company {
  std::string_view actor;
  CompanyKind kind = CompanyKind::Other;
  bool operator==(const Company&) const = default;
};

// A dice roll, short ("... & gets 7.") or listed ("...: (3) (4) = 7.").
struct Dice {
  bool listed = false;
  std::int16_t amount = 0;
  std::int16_t sides = 0;
  std::int16_t total = 0;
  std::vector<std::int16_t> values;
  bool operator==(const Dice&) const = default;
};

// "((Lines of DragonSpeak: ": the bot asks the dream's name when it has no map name then.
struct DragonSpeakLines {
  bool operator==(const DragonSpeakLines&) const = default;
};

// "((You enter the dream of NAME": a map by name only.
struct DreamEntered {
  std::string_view name;
  bool operator==(const DreamEntered&) const = default;
};

// "(* One player ..." / "(* N players in the dream of NAME.": the map and its head count,
// no event.
struct DreamPopulation {
  std::string_view name;
  std::int16_t count = 0;
  bool operator==(const DreamPopulation&) const = default;
};

// "(* Player ..." and "(* You ..." system messages about an actor.
enum class SystemKind { Player, You };
struct SystemMessage {
  SystemKind kind = SystemKind::Player;
  std::string_view actor;
  bool operator==(const SystemMessage&) const = default;
};

// "(* Furcadia Standard Time: ..."
struct StandardTime {
  std::int16_t hour = 0;
  std::int16_t minute = 0;
  std::int16_t second = 0;
  std::string_view median;
  bool operator==(const StandardTime&) const = default;
};

// "(* Current players: ...": the list as it stands; who arrived, stayed and departed is
// counted against the visitors known when applied (its entries: text::ForEachListEntry).
struct VisitorList {
  std::string_view list;
  bool operator==(const VisitorList&) const = default;
};

// "(>" a look's description, "(#B" one with a badge.
struct LookDescription {
  std::string_view badge;
  std::string_view description;
  bool operator==(const LookDescription&) const = default;
};

using Event =
    std::variant<Booted, AvatarMoved, MapFile, Portrait, OnlineReport, LookResult, VersionQuery,
                 DreamAppears, DreamDisappears, Breath, Flame, TriggerReport, TextLine, Echo, Said,
                 Cookie, Company, Dice, DragonSpeakLines, DreamEntered, DreamPopulation,
                 SystemMessage, StandardTime, VisitorList, LookDescription>;

// The events of one line, in the order they apply. No line means more than a text line's
// start, two events and its echo, so they are held in place.
class Events {
 public:
  static constexpr std::size_t kCapacity = 4;

  template <typename E>
  void add(E&& event) {
    // A parser that adds a fifth event is a parser fault: it is dropped rather than written
    // past the end, and said by overflowed() (the server line fuzzer asks).
    if (size_ < kCapacity) {
      items_[size_++] = std::forward<E>(event);
    } else {
      overflowed_ = true;
    }
  }
  bool overflowed() const { return overflowed_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Event* begin() const { return items_.data(); }
  const Event* end() const { return items_.data() + size_; }
  const Event& operator[](std::size_t i) const { return items_[i]; }

 private:
  std::array<Event, kCapacity> items_;
  std::size_t size_ = 0;
  bool overflowed_ = false;
};

}  // namespace server

}  // namespace wyrel
