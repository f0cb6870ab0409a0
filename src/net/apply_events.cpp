// What each event of a line does to the bot. The decisions that depend on state a script may
// change (the ignore list, the bot's own name and colours, the visitors, the dreams, an
// attached game client) are taken here, when the event applies, not when the line is read.
#include "net/apply_events.h"

#include <unordered_map>
#include <unordered_set>

#include "bot/bot.h"
#include "bot/bot_profile.h"
#include "effects/execute_effect.h"
#include "effects/outgoing_commands.h"
#include "net/server_line.h"
#include "net/whisper_replies.h"
#include "script/events.h"
#include "script/run_script.h"
#include "text/lists.h"
#include "text/text.h"

namespace wyrel {

namespace {

using namespace server;

// The bytes are copied into the field, so it stays good after the text behind the view is gone.
void Set(std::string& field, std::string_view value) {
  field.assign(value.data(), value.size());
}

// What applying an event says about the rest of its line.
enum class Next { Go, StopLine };

Next Apply(Bot& bot, const Booted&) {
  // The flag outlives this line: Echo writes nothing to the console while it is set, and
  // OnReconnectTimer in connect.cpp gives up instead of connecting again. It is set before the
  // disconnect, so whatever the disconnect sets off already finds the bot stopped. StopLine drops
  // the events that follow on the same line.
  bot.game.stopped = true;
  bot.outbox->disconnect();
  return Next::StopLine;
}

Next Apply(Bot& bot, const AvatarMoved& e) {
  GameState& g = bot.game;
  Set(g.moveColors, e.colors);
  g.moveIntoX = e.intoX;
  g.moveIntoY = e.intoY;
  g.moveFrame = e.frame;
  g.moveFromX = e.fromX;
  g.moveFromY = e.fromY;
  // The bot knows its own avatar by an exact match of the colour text. On a match the position is
  // copied to the bot's own fields too, and this comes before the script runs, so a script
  // reacting to the move reads the new position in both places.
  if (g.moveColors == g.wyrelColors) {
    g.wyrelIntoX = g.moveIntoX;
    g.wyrelIntoY = g.moveIntoY;
    g.wyrelFromX = g.moveFromX;
    g.wyrelFromY = g.moveFromY;
  }
  RunScript(bot, event::kAvatarMoved);
  return Next::Go;
}

Next Apply(Bot& bot, const MapFile& e) {
  GameState& g = bot.game;
  // The old name has to be saved before mapName is overwritten, or previousMapName would hold the
  // new one.
  g.previousMapName = g.mapName;
  Set(g.mapFile, e.file);
  Set(g.mapName, e.name);
  NoteQuietMap(bot);
  // Zero stands for no extra event. Any other value is raised before the arrival event, when the
  // file and both map names are already in place.
  if (e.extraEvent != 0) RunScript(bot, e.extraEvent);
  RunScript(bot, event::kArrivedMap);
  return Next::Go;
}

Next Apply(Bot& bot, const Portrait& e) {
  GameState& g = bot.game;
  Set(g.portraitColors, e.colors);
  Set(g.portraitGender, e.gender);
  Set(g.portraitSpecies, e.species);
  Set(g.portraitMarkings, e.markings);
  Set(g.portraitCode, e.code);
  return Next::Go;
}

Next Apply(Bot& bot, const OnlineReport& e) {
  Set(bot.game.onlineName, e.name);
  RunScript(bot, e.online ? event::kOnline : event::kOffline);
  return Next::Go;
}

Next Apply(Bot& bot, const LookResult& e) {
  GameState& g = bot.game;
  Set(g.lookColors, e.colors);
  Set(g.lookGender, e.gender);
  Set(g.lookSpecies, e.species);
  Set(g.lookMarkings, e.markings);
  Set(g.lookName, e.name);
  RunScript(bot, event::kLookResult);
  return Next::Go;
}

Next Apply(Bot& bot, const VersionQuery&) {
  // An attached game client answers this itself.
  if (!bot.outbox->open(Peer::Client)) SendRaw(bot, "rgvstyilixf");
  return Next::Go;
}

// The text is both the list entry and the key in dreamCounts, as in "12,7" for x 12 and y 7.
// Appearing and disappearing dreams have to build it alike, or a dream that goes would not be
// found in the list.
std::string DreamEntry(const GameState& g) {
  return text::Decimal(g.dreamX) + "," + text::Decimal(g.dreamY);
}

// The text list decides whether there is anything at all: dreamPositions may hold one empty string
// while dreamList is empty, and its size would then count a dream that is not there.
std::size_t DreamEntries(const GameState& g) {
  return g.dreamList.empty() ? 0 : g.dreamPositions.size();
}

// dreamList, dreamPositions and the counts kept in step, so that no dream line has to split or
// scan the whole list again.
void SyncDreamCounts(GameState& g) {
  // Nothing is rebuilt while the counted number agrees with the number of entries. The second
  // condition covers the empty list: with zero entries the counts must be empty as well, otherwise
  // they are left over from an earlier list and have to be cleared below.
  if (g.dreamCounted == DreamEntries(g) && (g.dreamCounted != 0 || g.dreamCounts.empty())) return;
  g.dreamPositions = text::Split(g.dreamList, "|");
  g.dreamCounts.clear();
  g.dreamCounted = DreamEntries(g);
  if (g.dreamCounted == 0) return;
  for (const auto& entry : g.dreamPositions) ++g.dreamCounts[entry];
}

// Needs at least two entries, since it removes the first one together with the separator after it.
// For "3,4|5,6" the oldest is three characters long, four are erased, and "5,6" remains. The
// position is copied first because erasing the vector's front would leave a reference to it naming
// another entry. A count that reaches zero is removed, so that a key in dreamCounts means the
// position is still listed.
void DropOldestDream(GameState& g) {
  const std::string oldest = g.dreamPositions.front();
  g.dreamPositions.erase(g.dreamPositions.begin());
  g.dreamList.erase(0, oldest.size() + 1);
  const auto found = g.dreamCounts.find(oldest);
  if (found != g.dreamCounts.end() && --found->second == 0) g.dreamCounts.erase(found);
  --g.dreamCounted;
}

Next Apply(Bot& bot, const DreamAppears& e) {
  GameState& g = bot.game;
  g.dreamX = e.x;
  g.dreamY = e.y;
  // Without a name only the position changes; the list and the last dream name stay as they were,
  // and the event is raised all the same.
  if (e.name) {
    Set(g.dreamName, *e.name);
    SyncDreamCounts(g);
    const std::string entry = DreamEntry(g);
    // The first entry replaces both forms instead of being appended, because an empty list may
    // come with a single empty string in dreamPositions, and appending to the text would put a
    // separator in front.
    if (g.dreamCounted == 0) {
      g.dreamList = entry;
      g.dreamPositions.assign(1, entry);
    } else {
      g.dreamList += "|" + entry;
      g.dreamPositions.push_back(entry);
    }
    ++g.dreamCounts[entry];
    ++g.dreamCounted;
    // A bound of at least 1 keeps the entry just added, and it means DropOldestDream runs only
    // while two or more are listed. With a bound of 2, a third dream pushes out the first.
    const std::size_t bound = bot.settings.maxDreamEntries < 1 ? 1 : bot.settings.maxDreamEntries;
    while (g.dreamCounted > bound) DropOldestDream(g);
  }
  RunScript(bot, event::kDreamAppears);
  return Next::Go;
}

Next Apply(Bot& bot, const DreamDisappears& e) {
  GameState& g = bot.game;
  g.dreamX = e.x;
  g.dreamY = e.y;
  g.dreamName.clear();
  SyncDreamCounts(g);
  const std::string gone = DreamEntry(g);
  // A position that is not in the list leaves it as it is.
  if (g.dreamCounts.count(gone) != 0) {
    // Every entry at this position goes, not just one, which is why the whole key is erased from
    // dreamCounts afterwards. The text is joined before kept is moved away. When nothing is left,
    // dreamList is empty and dreamPositions holds one empty string, which DreamEntries counts as
    // zero.
    std::vector<std::string> kept;
    kept.reserve(g.dreamPositions.size());
    for (auto& entry : g.dreamPositions) {
      if (entry != gone) kept.push_back(std::move(entry));
    }
    g.dreamList = text::Join(kept, "|");
    g.dreamPositions = kept.empty() ? std::vector<std::string>{""} : std::move(kept);
    g.dreamCounts.erase(gone);
    g.dreamCounted = DreamEntries(g);
  }
  RunScript(bot, event::kDreamDisappears);
  return Next::Go;
}

Next Apply(Bot& bot, const Breath& e) {
  bot.game.breathX = e.x;
  bot.game.breathY = e.y;
  RunScript(bot, event::kBreath);
  return Next::Go;
}

Next Apply(Bot& bot, const Flame& e) {
  bot.game.flameX = e.x;
  bot.game.flameY = e.y;
  RunScript(bot, event::kFlame);
  return Next::Go;
}

// Pointers to members of GameState, so that one Apply can fill either the bot's set of fields or
// the one for other players, and raise the event that belongs to it.
struct TriggerFields {
  std::int16_t GameState::*fromX;
  std::int16_t GameState::*fromY;
  std::int16_t GameState::*intoX;
  std::int16_t GameState::*intoY;
  std::int16_t GameState::*trigger;
  std::int16_t GameState::*triggerX;
  std::int16_t GameState::*triggerY;
  std::int16_t event;
};

// The initialisers are matched by position and the seven pointers have the same type, so two of
// them in the wrong order would compile and write to the wrong fields. Their order has to follow
// TriggerFields.
constexpr TriggerFields kOthersTriggers{
    &GameState::dsFromX,   &GameState::dsFromY,    &GameState::dsIntoX,    &GameState::dsIntoY,
    &GameState::dsTrigger, &GameState::dsTriggerX, &GameState::dsTriggerY, event::kPlayerTrigger};
constexpr TriggerFields kBotTriggers{&GameState::dsbotFromX,    &GameState::dsbotFromY,
                                     &GameState::dsbotIntoX,    &GameState::dsbotIntoY,
                                     &GameState::dsbotTrigger,  &GameState::dsbotTriggerX,
                                     &GameState::dsbotTriggerY, event::kBotTrigger};

Next Apply(Bot& bot, const TriggerReport& e) {
  GameState& g = bot.game;
  const TriggerFields& f = e.bots ? kBotTriggers : kOthersTriggers;
  g.*f.fromX = e.fromX;
  g.*f.fromY = e.fromY;
  g.*f.intoX = e.intoX;
  g.*f.intoY = e.intoY;
  // The positions moved from and into are shared by the whole report, while the trigger and its
  // place are overwritten for each hit just before the script runs. Three hits give three runs,
  // each seeing its own trigger; a report without hits raises no event.
  for (const TriggerHit& hit : e.hits) {
    g.*f.trigger = hit.trigger;
    g.*f.triggerX = hit.x;
    g.*f.triggerY = hit.y;
    RunScript(bot, f.event);
  }
  return Next::Go;
}

// An ignored first word ends the line here, so the events after this one change no state and raise
// nothing. Those before it have already been applied.
Next Apply(Bot& bot, const TextLine& e) {
  return IsIgnored(bot.profile, e.firstWord) ? Next::StopLine : Next::Go;
}

Next Apply(Bot& bot, const Echo& e) {
  if (!bot.game.stopped) bot.shell->consoleAppend(text::ReplaceAll(e.text, "|", " "));
  return Next::Go;
}

Next Apply(Bot& bot, const Said& e) {
  GameState& g = bot.game;
  // For the bot's own speech and shouts the name comes from the state, not from the event. Speaker
  // and message are both set before the second switch, because the scripts and
  // HandleWhisperCommand are handed only the bot and read them from there.
  switch (e.kind) {
    case SaidKind::OwnSpeech:
    case SaidKind::OwnShout:
      g.speakerName = g.wyrelName;
      break;
    default:
      Set(g.speakerName, e.speaker);
      break;
  }
  Set(g.messageText, e.message);
  switch (e.kind) {
    case SaidKind::Speech:
      RunScript(bot, event::kSpeech);
      break;
    case SaidKind::Emote:
      // The parser gives one kind for emotes; whether it is the bot's own is decided here by
      // comparing names.
      RunScript(bot, g.speakerName == g.wyrelName ? event::kOwnEmote : event::kEmote);
      break;
    case SaidKind::Shout:
      RunScript(bot, event::kShout);
      break;
    case SaidKind::Whisper:
      HandleWhisperCommand(bot);
      break;
    case SaidKind::OwnWhisper:
      RunScript(bot, event::kOwnWhisper);
      break;
    case SaidKind::OwnSpeech:
      RunScript(bot, event::kOwnSpeech);
      break;
    case SaidKind::OwnShout:
      RunScript(bot, event::kOwnShout);
      break;
    case SaidKind::HashMessage:
      RunScript(bot, event::kHashMessage);
      break;
  }
  return Next::Go;
}

Next Apply(Bot& bot, const Cookie& e) {
  GameState& g = bot.game;
  Set(g.cookieFirstName, e.first);
  // With one name only, that name is recorded, no event is raised, and cookieSecondName keeps its
  // earlier value.
  if (!e.second) return Next::Go;
  Set(g.cookieSecondName, *e.second);
  // The first name is tested first, so a line with the bot in both places raises only the event
  // for a cookie from the bot.
  if (g.cookieFirstName == g.wyrelName) {
    RunScript(bot, event::kCookieFromBot);
  } else if (g.cookieSecondName == g.wyrelName) {
    RunScript(bot, event::kCookieToBot);
  } else {
    RunScript(bot, event::kCookieOthers);
  }
  return Next::Go;
}

// Joined or summoned; once more as the answer to the bot's own request when one was accepted.
void Together(Bot& bot, std::int16_t event, std::int16_t afterRequest) {
  RunScript(bot, event);
  // The flag is read after the first event has run and cleared before the second, so one
  // acceptance is answered once. Accepted followed by Joins raises kJoined and then
  // kJoinedAfterRequest; a further Joins raises kJoined alone.
  if (!bot.game.requestAccepted) return;
  bot.game.requestAccepted = false;
  RunScript(bot, afterRequest);
}

Next Apply(Bot& bot, const Company& e) {
  GameState& g = bot.game;
  Set(g.actorName, e.actor);
  // Cleared for every kind, so that a script run from here does not find the text of an earlier
  // message.
  g.messageText.clear();
  switch (e.kind) {
    case CompanyKind::Other:
      break;
    // Raises nothing itself; the flag waits in the state, across lines if need be, until Together
    // uses it up.
    case CompanyKind::Accepted:
      g.requestAccepted = true;
      break;
    case CompanyKind::Joins:
      Together(bot, event::kJoined, event::kJoinedAfterRequest);
      break;
    case CompanyKind::Summons:
      Together(bot, event::kSummoned, event::kSummonedAfterRequest);
      break;
    case CompanyKind::JoinRequest:
      RunScript(bot, event::kJoinRequest);
      break;
    case CompanyKind::JoinInvitation:
      RunScript(bot, event::kJoinInvitation);
      break;
    case CompanyKind::Your:
      RunScript(bot, event::kSystemYour);
      break;
  }
  return Next::Go;
}

Next Apply(Bot& bot, const Dice& e) {
  GameState& g = bot.game;
  g.diceAmount = e.amount;
  g.diceSides = e.sides;
  g.diceTotal = e.total;
  g.diceValues = e.values;
  RunScript(bot, e.listed ? event::kDiceListed : event::kDiceShort);
  return Next::Go;
}

Next Apply(Bot& bot, const DragonSpeakLines&) {
  // Without a map name the dream's name is asked for.
  if (bot.game.mapName.empty()) SendRaw(bot, "who");
  return Next::Go;
}

Next Apply(Bot& bot, const DreamEntered& e) {
  GameState& g = bot.game;
  g.previousMapName = g.mapName;
  Set(g.mapName, e.name);
  NoteQuietMap(bot);
  RunScript(bot, event::kArrivedMap);
  return Next::Go;
}

Next Apply(Bot& bot, const DreamPopulation& e) {
  GameState& g = bot.game;
  // The names shift as in DreamEntered, but no arrival event is raised and NoteQuietMap is not
  // called.
  g.previousMapName = g.mapName;
  Set(g.mapName, e.name);
  g.visitorCount = e.count;
  return Next::Go;
}

Next Apply(Bot& bot, const SystemMessage& e) {
  Set(bot.game.actorName, e.actor);
  RunScript(bot, e.kind == SystemKind::Player ? event::kSystemPlayer : event::kSystemYou);
  return Next::Go;
}

Next Apply(Bot& bot, const StandardTime& e) {
  GameState& g = bot.game;
  g.fstHour = e.hour;
  g.fstMinute = e.minute;
  g.fstSecond = e.second;
  Set(g.fstMedian, e.median);
  RunScript(bot, event::kStandardTime);
  return Next::Go;
}

Next Apply(Bot& bot, const VisitorList& e) {
  GameState& g = bot.game;
  const std::string list(e.list);
  const auto now = text::SplitList(list);
  // With no earlier list everyone counts as arrived, and the new list is stored before the events.
  // In the other branch it is stored after them, so scripts run for departures, stays and arrivals
  // still find the old list there. kVisitorListDone comes last in both cases and finds the new
  // one.
  if (g.visitors.empty()) {
    g.visitors = list;
    for (const auto& name : now) {
      g.arrivedName = name;
      RunScript(bot, event::kVisitorArrived);
    }
  } else {
    const auto before = text::SplitList(g.visitors);
    // Counted once, so that a long list costs no more than its length. A name raises one
    // event per equal name of the new list only where it first appears in the old one; a
    // repetition raises one event, so that a name repeated in both lists cannot multiply the
    // events (n copies in each would be n * n).
    std::unordered_map<std::string, int> inNew;
    // Say the old list is A, A, B and the new one A, A, C. The counts are A 2 and C 1. The first A
    // raises two stayed events and the second A one, B raises a departure, and C an arrival in the
    // last loop.
    for (const auto& name : now) ++inNew[name];
    std::unordered_set<std::string> inOld;
    for (const auto& name : before) {
      const bool first = inOld.insert(name).second;
      const auto found = inNew.find(name);
      if (found == inNew.end()) {
        g.departedName = name;
        RunScript(bot, event::kVisitorDeparted);
        continue;
      }
      for (int k = 0; k < (first ? found->second : 1); ++k) {
        g.stayedName = name;
        RunScript(bot, event::kVisitorStayed);
      }
    }
    for (const auto& name : now) {
      // Only names absent from the old list arrive here. One that stands twice in the new list
      // raises two arrivals.
      if (inOld.count(name) != 0) continue;
      g.arrivedName = name;
      RunScript(bot, event::kVisitorArrived);
    }
    g.visitors = list;
  }
  RunScript(bot, event::kVisitorListDone);
  return Next::Go;
}

Next Apply(Bot& bot, const LookDescription& e) {
  Set(bot.game.lookBadge, e.badge);
  Set(bot.game.lookDesc, e.description);
  RunScript(bot, event::kLookDescription);
  return Next::Go;
}

}  // namespace

void ApplyServerEvents(Bot& bot, const server::Events& events) {
  for (const server::Event& e : events) {
    // The visit picks the Apply overload for the type the event holds, so a new alternative in
    // server::Event needs an overload of its own before this compiles. Events are applied strictly
    // in order, and each sees the state left by those before it and by the scripts they ran.
    const Next next = std::visit([&bot](const auto& one) { return Apply(bot, one); }, e);
    if (next == Next::StopLine) return;
  }
}

void HandleServerLine(Bot& bot, const std::string& line) {
  ApplyServerEvents(bot, ParseServerLine(line));
}

bool ApplyClientEvent(Bot& bot, const client::Event& event) {
  GameState& g = bot.game;
  // The branches all return bool, as a visit needs one result type. True passes the client's line
  // on to the server, false keeps it back.
  return std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, client::Login>) {
          // The password that follows the name is passed on and never kept.
          Set(g.wyrelName, e.name);
          bot.shell->setStatusPanel(1, text::ReplaceAll(g.wyrelName, "|", " "));
          return true;
        } else if constexpr (std::is_same_v<E, client::Colors>) {
          Set(g.wyrelColors, e.colors);
          Set(g.wyrelGender, e.gender);
          Set(g.wyrelSpecies, e.species);
          Set(g.wyrelMarkings, e.markings);
          return true;
        } else if constexpr (std::is_same_v<E, client::Description>) {
          Set(g.wyrelDesc, e.text);
          // SendDesc sends the description, so false is returned; passing the line on as well
          // would send it twice.
          SendDesc(bot, g.wyrelDesc);
          return false;
        } else if constexpr (std::is_same_v<E, client::Ampersand>) {
          Set(g.messageText, e.text);
          RunScript(bot, event::kClientAmpersand);
          return false;
        } else {
          // Lines the reader did not recognise arrive as std::monostate and go on to the server
          // untouched.
          return true;
        }
      },
      event);
}

}  // namespace wyrel
