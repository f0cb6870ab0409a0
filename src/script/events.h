// The one table of event numbers. An event carries nothing but its number: its parameters are
// the GameState fields set just before it is raised.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace wyrel {

namespace event {
// The numbers run from 1 without a gap because each one is also a position in kEvents. A script
// writes the cause one lower: this event is (0:0), and event 46 is (0:45). Keep the two numberings
// apart when comparing.
inline constexpr std::int16_t kScriptLoaded = 1;
inline constexpr std::int16_t kConnected = 2;
inline constexpr std::int16_t kDisconnected = 3;
inline constexpr std::int16_t kSpeech = 4;
inline constexpr std::int16_t kShout = 5;
inline constexpr std::int16_t kEmote = 6;
inline constexpr std::int16_t kWhisper = 7;
inline constexpr std::int16_t kOwnSpeech = 8;
inline constexpr std::int16_t kOwnShout = 9;
inline constexpr std::int16_t kOwnEmote = 10;
// Unlike the other three echoes, this one has a player the conditions accept: speakerName holds
// the addressee, not the bot.
inline constexpr std::int16_t kOwnWhisper = 11;
// Its row names no player, in line with speakerName being emptied for it.
inline constexpr std::int16_t kHashMessage = 12;
inline constexpr std::int16_t kLookResult = 13;
// The conditions see no player here, yet EvaluatePortrait still answers for it: a row whose own
// event is this number tests lookBadge.
inline constexpr std::int16_t kLookDescription = 14;
// The row names no player, so EvaluatePlayer cannot get a field from the triggering player. It
// falls back to moveColors when the condition row's own event equals this number.
inline constexpr std::int16_t kAvatarMoved = 15;
// This event and the next three each come before a general arrival, so one arrival on such a map
// runs the script twice, once with each number.
inline constexpr std::int16_t kArrivedAcropolis = 16;
inline constexpr std::int16_t kArrivedAllegria = 17;
inline constexpr std::int16_t kArrivedFurrabianNights = 18;
inline constexpr std::int16_t kArrivedImaginarium = 19;
inline constexpr std::int16_t kArrivedMap = 20;
inline constexpr std::int16_t kVisitorArrived = 21;
inline constexpr std::int16_t kVisitorStayed = 22;
inline constexpr std::int16_t kVisitorDeparted = 23;
inline constexpr std::int16_t kVisitorListDone = 24;
inline constexpr std::int16_t kBreath = 25;
inline constexpr std::int16_t kFlame = 26;
inline constexpr std::int16_t kJoinRequest = 27;
inline constexpr std::int16_t kJoinInvitation = 28;
inline constexpr std::int16_t kJoined = 29;
inline constexpr std::int16_t kSummoned = 30;
inline constexpr std::int16_t kSystemYou = 31;
inline constexpr std::int16_t kSystemYour = 32;
// The pairs cross over: 33 follows the summons 30, while 34 follows the join 29. A script with
// causes for both numbers of a pair reacts twice to one such message.
inline constexpr std::int16_t kSummonedAfterRequest = 33;
inline constexpr std::int16_t kJoinedAfterRequest = 34;
inline constexpr std::int16_t kSystemPlayer = 35;
inline constexpr std::int16_t kOnline = 36;
inline constexpr std::int16_t kOffline = 37;
inline constexpr std::int16_t kBotTrigger = 38;
inline constexpr std::int16_t kPlayerTrigger = 39;
// The three cookie events differ in where the bot's name stands, and that decides which name their
// rows pick as the player: the first for 40 and 42, the second for 41.
inline constexpr std::int16_t kCookieOthers = 40;
inline constexpr std::int16_t kCookieFromBot = 41;
inline constexpr std::int16_t kCookieToBot = 42;
inline constexpr std::int16_t kStandardTime = 43;
inline constexpr std::int16_t kDiceShort = 44;
inline constexpr std::int16_t kDiceListed = 45;
// MatchCause treats this event apart: it does not compare numbers but divides the script clock by
// the period written in the cause line. A period of 15 matches clock values 15, 30 and 45; a
// period of 0 never matches.
inline constexpr std::int16_t kTimerTick = 46;
inline constexpr std::int16_t kClientAmpersand = 47;
inline constexpr std::int16_t kDreamAppears = 48;
// The last number must equal the size of kEvents. A new event needs its constant here, a row at
// the end of the table and a larger array size, or FindEvent returns null for it.
inline constexpr std::int16_t kDreamDisappears = 49;
}  // namespace event

// The player an event is about: whose GameState fields the player variables ([player],
// [player.colors], ...) stand for, and the conditions on the triggering player test.
enum class EventPlayer : std::uint8_t {
  // The default for rows that leave the column out; such a row may not set conditionsSeePlayer,
  // which a static_assert below enforces.
  None,
  Speaker,       // speakerName with the portrait fields
  // Used for events 8 to 10, where the conditions see no player.
  OwnAvatar,     // the bot itself (wyrelName, ...): its own speech echoed
  Looked,        // lookName with the look fields
  Arrived,       // arrivedName
  Stayed,        // stayedName
  Departed,      // departedName
  // Shared by the join, summon and system message events 27 to 35 and by both dice events, so
  // actorName has to be set for each of them before it is raised.
  Actor,         // actorName
  // Serves both 36 and 37: the field name does not say which way the player went, only the event
  // number does.
  Online,        // onlineName
  CookieFirst,   // cookieFirstName, the other name in [cookiename]
  // For event 41 only, where the bot itself is the first name and the player of interest is
  // therefore the second.
  CookieSecond,  // cookieSecondName, the other name in [cookiename]
};

// One row of the table. The last two members have defaults, so a row for an event without a player
// can stop after its fields text.
struct EventInfo {
  // Equal to the row's index plus 1, checked at compile time.
  std::int16_t number;
  // Also the source of EventName, which cuts it at the first " (". Wording that must appear in the
  // name has to stand before that point.
  const char* raisedWhen;
  const char* fields;  // the GameState fields a script may read for it
  EventPlayer player = EventPlayer::None;
  // Whether the conditions on the triggering player accept the event. The variables name a
  // player for more events than the conditions do: an emote, the bot's own echoes, a look
  // description (which names no one) and the cookie messages have none for the conditions.
  bool conditionsSeePlayer = false;
};

// The size is written out on purpose to be matched by the rows: one too many does not compile, and
// one too few leaves a last row with number 0, which EventTableInOrder rejects.
inline constexpr std::array<EventInfo, 49> kEvents{{
    {event::kScriptLoaded, "a script was loaded or saved in the editor, or loaded from a profile",
     ""},
    {event::kConnected, "the server connection was established",
     "the whole record reset; own name, password, description and looks when logging in alone"},
    {event::kDisconnected, "the server connection ended", ""},
    {event::kSpeech, "someone speaks (name, \": \", text)", "speakerName, messageText",
     EventPlayer::Speaker, true},
    {event::kShout, "someone shouts", "speakerName, messageText", EventPlayer::Speaker, true},
    {event::kEmote, "another player emotes (name, space, text)", "speakerName, messageText",
     EventPlayer::Speaker, false},
    {event::kWhisper, "a player whispers to the bot (not a built-in command)",
     "speakerName, messageText", EventPlayer::Speaker, true},
    {event::kOwnSpeech, "the server echoes the bot's own speech", "speakerName, messageText",
     EventPlayer::OwnAvatar, false},
    {event::kOwnShout, "the server echoes the bot's own shout", "speakerName, messageText",
     EventPlayer::OwnAvatar, false},
    {event::kOwnEmote, "the server echoes the bot's own emote", "speakerName, messageText",
     EventPlayer::OwnAvatar, false},
    {event::kOwnWhisper, "the server echoes a whisper the bot sent",
     "speakerName (the addressee), messageText", EventPlayer::Speaker, true},
    {event::kHashMessage, "a \"([#\" message arrives", "speakerName emptied, messageText"},
    {event::kLookResult, "a \"]f\" look result arrives",
     "lookName, lookColors, lookGender, lookSpecies, lookMarkings", EventPlayer::Looked, true},
    {event::kLookDescription, "a look description arrives (\"(>\" or \"(#B\")",
     "lookBadge, lookDesc", EventPlayer::Looked, false},
    {event::kAvatarMoved, "an avatar appears (\"<\") or moves (\"/\")",
     "moveColors, moveIntoX, moveIntoY, moveFrame, moveFromX, moveFromY; wyrelInto/From for "
     "the bot's own avatar"},
    {event::kArrivedAcropolis, "the bot arrives on acropoli.map (then 20)",
     "mapFile, mapName, previousMapName"},
    {event::kArrivedAllegria, "the bot arrives on allegria.map (then 20)",
     "mapFile, mapName, previousMapName"},
    {event::kArrivedFurrabianNights, "the bot arrives on furn.map (then 20)",
     "mapFile, mapName, previousMapName"},
    {event::kArrivedImaginarium, "the bot arrives on imagine.map (then 20)",
     "mapFile, mapName, previousMapName"},
    {event::kArrivedMap, "the bot arrives on a map (\";\") or enters a dream",
     "mapName, previousMapName (and mapFile for \";\")"},
    {event::kVisitorArrived, "a name appears in the visitor list", "arrivedName, visitors",
     EventPlayer::Arrived, true},
    {event::kVisitorStayed, "a name of the previous visitor list is in the new one", "stayedName",
     EventPlayer::Stayed, true},
    {event::kVisitorDeparted, "a name of the previous visitor list is missing from the new one",
     "departedName", EventPlayer::Departed, true},
    {event::kVisitorListDone, "a visitor list has been processed", "visitors"},
    {event::kBreath, "a \"]va\" line (breath) arrives", "breathX, breathY"},
    {event::kFlame, "a \"]vb\" line (flame) arrives", "flameX, flameY"},
    {event::kJoinRequest, "a player requests permission to join the bot's company", "actorName",
     EventPlayer::Actor, true},
    {event::kJoinInvitation, "a player asks the bot to join his or her company", "actorName",
     EventPlayer::Actor, true},
    {event::kJoined, "a player joins the bot", "actorName", EventPlayer::Actor, true},
    {event::kSummoned, "a player summons the bot", "actorName", EventPlayer::Actor, true},
    {event::kSystemYou, "a \"(* You \" system message naming a player", "actorName",
     EventPlayer::Actor, true},
    {event::kSystemYour, "a \"([*\" message beginning with \"Your\"", "actorName",
     EventPlayer::Actor, true},
    {event::kSummonedAfterRequest, "a summons that follows an accepted request (after 30)",
     "actorName", EventPlayer::Actor, true},
    {event::kJoinedAfterRequest, "a join that follows an accepted request (after 29)", "actorName",
     EventPlayer::Actor, true},
    {event::kSystemPlayer, "a \"(* Player \" system message", "actorName", EventPlayer::Actor,
     true},
    {event::kOnline, "the server reports a player online (\"]%1\")", "onlineName",
     EventPlayer::Online, true},
    {event::kOffline, "the server reports a player offline (\"]%0\")", "onlineName",
     EventPlayer::Online, true},
    {event::kBotTrigger, "a trigger set off by the bot, once per group of a \"6\" line",
     "dsbotFromX, dsbotFromY, dsbotIntoX, dsbotIntoY, dsbotTrigger, dsbotTriggerX, "
     "dsbotTriggerY"},
    {event::kPlayerTrigger, "a trigger set off by another player, once per group of a \"7\" line",
     "dsFromX, dsFromY, dsIntoX, dsIntoY, dsTrigger, dsTriggerX, dsTriggerY"},
    {event::kCookieOthers, "a cookie message between two other players",
     "cookieFirstName, cookieSecondName", EventPlayer::CookieFirst, false},
    {event::kCookieFromBot, "a cookie message in which the bot is the first name",
     "cookieFirstName, cookieSecondName", EventPlayer::CookieSecond, false},
    {event::kCookieToBot, "a cookie message in which the bot is the second name",
     "cookieFirstName, cookieSecondName", EventPlayer::CookieFirst, false},
    {event::kStandardTime, "the game's standard time has been reported",
     "fstHour, fstMinute, fstSecond, fstMedian"},
    {event::kDiceShort, "a dice roll in the short form (\" & gets \")",
     "actorName, diceAmount, diceSides, diceTotal, diceValues", EventPlayer::Actor, true},
    {event::kDiceListed, "a dice roll with the single values listed",
     "actorName, diceAmount, diceSides, diceTotal, diceValues", EventPlayer::Actor, true},
    {event::kTimerTick, "the one-second script timer ticks", ""},
    {event::kClientAmpersand, "the user of the attached client typed a line beginning with \"&\"",
     "messageText"},
    {event::kDreamAppears, "a dream appears on the map (\"]s\")",
     "dreamX, dreamY, dreamName, dreamList"},
    {event::kDreamDisappears, "a dream disappears from the map (\"]t\")",
     "dreamX, dreamY, dreamName emptied, dreamList"},
}};

// Evaluated by the compiler, so a row out of place stops the build. The row at index 45, for
// example, must carry number 46.
constexpr bool EventTableInOrder() {
  for (std::size_t i = 0; i < kEvents.size(); ++i) {
    if (kEvents[i].number != static_cast<std::int16_t>(i + 1)) return false;
  }
  return true;
}
// FindEvent relies on this: it indexes the table directly and never compares the number it finds.
static_assert(EventTableInOrder(), "row k of the event table is event k");

// The check runs one way only. A row may name a player that the conditions do not see, as the
// emote does, but it may not let them see a player it does not name.
constexpr bool ConditionsSeeOnlyNamedPlayers() {
  for (const EventInfo& row : kEvents) {
    if (row.conditionsSeePlayer && row.player == EventPlayer::None) return false;
  }
  return true;
}
static_assert(ConditionsSeeOnlyNamedPlayers(),
              "conditions see a player only where a row names one");

// The row of an event, or null for a number that is not an event.
constexpr const EventInfo* FindEvent(std::int16_t number) {
  // The range is tested before the subtraction below, so 0, negative numbers and 50 give null
  // instead of an index outside the array.
  if (number < 1 || number > static_cast<std::int16_t>(kEvents.size())) return nullptr;
  // Event 1 is at index 0 and event 49 at index 48. The pointer leads into the constant table and
  // stays valid for the whole run.
  return &kEvents[static_cast<std::size_t>(number - 1)];
}

// The table's wording of an event up to its note in parentheses ("someone speaks"); "" for a
// number that is not an event.
inline std::string EventName(std::int16_t number) {
  const EventInfo* info = FindEvent(number);
  if (info == nullptr) return {};
  std::string name = info->raisedWhen;
  // The blank is part of the search, so a parenthesis directly after a quotation mark, as in the
  // wording of events 12 and 31, does not cut the name. For event 4 the note is found at 14, which
  // leaves "someone speaks".
  if (const auto note = name.find(" ("); note != std::string::npos) name.resize(note);
  return name;
}

}  // namespace wyrel
