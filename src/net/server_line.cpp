// Lines of the game server that are not text lines: movement, maps, portraits, looks, dreams,
// online reports and trigger reports.
#include "net/server_line.h"
#include "bot/bot.h"
#include "effects/modSend.h"
#include "net/line_fields.h"
#include "net/map_names.h"
#include "net/session.h"
#include "net/text_line.h"
#include "script/events.h"
#include "script/run_script.h"
#include "text/lists.h"
#include "text/text.h"

namespace wyrel {

namespace {

using fields::Slice;
using text::Mid;

// The pair at 1-based position `at`; missing characters make it 0.
std::int16_t PairAt(const std::string& line, long long at, int multiplier) {
  return DecodeBase95Pair(Mid(line, at, 2), multiplier);
}

// A "/" line carries colours and five pairs, a "<" line colours and three. A shorter one is
// not read: half a position would move the recorded avatar, or the bot itself, to a place it
// never went.
constexpr std::size_t kMoveLength = 21;
// One command character, ten of colours and three pairs make 17; the two further pairs of a move
// make 21.
constexpr std::size_t kAppearLength = 17;

// Stores the move first and runs the script last, so the event finds the new position. An
// appearing avatar has no origin in its line, and its from fields become 0 instead of keeping
// those of an earlier move.
void AvatarMoves(Bot& bot, const std::string& line, bool appears) {
  if (line.size() < (appears ? kAppearLength : kMoveLength)) return;
  GameState& g = bot.game;
  g.moveColors = Mid(line, 2, 10);
  g.moveIntoX = PairAt(line, 12, 2);
  g.moveIntoY = PairAt(line, 14, 1);
  g.moveFrame = PairAt(line, 16, 1);
  g.moveFromX = appears ? std::int16_t{0} : PairAt(line, 18, 2);
  g.moveFromY = appears ? std::int16_t{0} : PairAt(line, 20, 1);
  // The bot recognises its own avatar by the colour string that the login or the client's color
  // line has set.
  if (g.moveColors == g.wyrelColors) {
    g.wyrelIntoX = g.moveIntoX;
    g.wyrelIntoY = g.moveIntoY;
    g.wyrelFromX = g.moveFromX;
    g.wyrelFromY = g.moveFromY;
  }
  RunScript(bot, event::kAvatarMoved);
}

void MapChange(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  // Must come before mapName is overwritten below, or both would hold the new name.
  g.previousMapName = g.mapName;
  g.mapFile = Mid(line, 2);
  const MapNameRow* row = FindMap(g.mapFile);
  g.mapName = row ? row->name : kUnknownMapName;
  // For ";allegria.map" the script runs with event 17 first and then with the arrival event; both
  // find the new map name already set.
  if (row && row->extraEvent != 0) RunScript(bot, row->extraEvent);
  RunScript(bot, event::kArrivedMap);
}

// The two forms exclude each other: each clears the fields of the other, so the state never mixes
// two portraits. Any other kind leaves the last portrait standing, and no event is raised here.
void Portrait(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  const std::string kind = Mid(line, 3, 2);
  if (kind == "#A") {
    g.portraitColors = Mid(line, 5, 10);
    g.portraitGender = Mid(line, 15, 1);
    g.portraitSpecies = Mid(line, 16, 1);
    g.portraitMarkings = Mid(line, 17, 1);
    g.portraitCode.clear();
  } else if (kind == "#B") {
    g.portraitColors.clear();
    g.portraitGender.clear();
    g.portraitSpecies.clear();
    g.portraitMarkings.clear();
    g.portraitCode = Mid(line, 5);
  }
}

void LookResult(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  g.lookColors = Mid(line, 3, 10);
  g.lookGender = Mid(line, 13, 1);
  g.lookSpecies = Mid(line, 14, 1);
  g.lookMarkings = Mid(line, 15, 1);
  g.lookName = Mid(line, 16);
  RunScript(bot, event::kLookResult);
}

// The text form, such as "12,7", is both the list entry and the key of dreamCounts. dreamX and
// dreamY must hold the wanted position before the call.
std::string DreamEntry(const GameState& g) {
  return text::Decimal(g.dreamX) + "," + text::Decimal(g.dreamY);
}

std::size_t DreamEntries(const GameState& g) {
  // An empty list may still have one empty string in dreamPositions, so the vector's size alone
  // would count it as 1.
  return g.dreamList.empty() ? 0 : g.dreamPositions.size();
}

// dreamList, dreamPositions and the counts kept in step, so that no dream line has to split or
// scan the whole list again.
void SyncDreamCounts(GameState& g) {
  // Returns early while the count agrees with the list. When dreamList has been emptied elsewhere,
  // DreamEntries gives 0 against an older count, and everything is rebuilt from the text.
  if (g.dreamCounted == DreamEntries(g) && (g.dreamCounted != 0 || g.dreamCounts.empty())) return;
  g.dreamPositions = text::Split(g.dreamList, "|");
  g.dreamCounts.clear();
  g.dreamCounted = DreamEntries(g);
  if (g.dreamCounted == 0) return;
  for (const auto& entry : g.dreamPositions) ++g.dreamCounts[entry];
}

// Needs at least two entries, which the caller's bound of 1 or more ensures. The extra character
// erased from the list is the separator: "12,7|4,9" loses five characters and becomes "4,9".
void DropOldestDream(GameState& g) {
  const std::string oldest = g.dreamPositions.front();
  g.dreamPositions.erase(g.dreamPositions.begin());
  g.dreamList.erase(0, oldest.size() + 1);
  const auto found = g.dreamCounts.find(oldest);
  // One position can be listed several times. Its key goes with the last of them, because
  // DreamDisappears takes a key's presence to mean that the list holds the position.
  if (found != g.dreamCounts.end() && --found->second == 0) g.dreamCounts.erase(found);
  --g.dreamCounted;
}

void DreamAppears(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  g.dreamX = PairAt(line, 3, 2);
  g.dreamY = PairAt(line, 5, 1);
  // The name starts at position 7. A shorter line still updates the position and raises the event,
  // but leaves the name and the list alone.
  if (line.size() >= 7) {
    g.dreamName = Mid(line, 7);
    SyncDreamCounts(g);
    const std::string entry = DreamEntry(g);
    if (g.dreamCounted == 0) {
      g.dreamList = entry;
      // Assigning replaces the empty string that an emptied list leaves behind; appending would
      // keep it as a false first entry.
      g.dreamPositions.assign(1, entry);
    } else {
      g.dreamList += "|" + entry;
      g.dreamPositions.push_back(entry);
    }
    ++g.dreamCounts[entry];
    ++g.dreamCounted;
    // A bound of at least 1 keeps the dream just added from being dropped itself.
    const std::size_t bound = bot.settings.maxDreamEntries < 1 ? 1 : bot.settings.maxDreamEntries;
    while (g.dreamCounted > bound) DropOldestDream(g);
  }
  RunScript(bot, event::kDreamAppears);
}

// Removes every entry with the line's position, not just one, and raises the event even when the
// list held none.
void DreamDisappears(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  g.dreamX = PairAt(line, 3, 2);
  g.dreamY = PairAt(line, 5, 1);
  g.dreamName.clear();
  SyncDreamCounts(g);
  const std::string gone = DreamEntry(g);
  // A position that is not in the list leaves it as it is.
  if (g.dreamCounts.count(gone) != 0) {
    std::vector<std::string> kept;
    kept.reserve(g.dreamPositions.size());
    for (auto& entry : g.dreamPositions) {
      if (entry != gone) kept.push_back(std::move(entry));
    }
    // The join must come before the move below, which takes the entries out of `kept`.
    g.dreamList = text::Join(kept, "|");
    g.dreamPositions = kept.empty() ? std::vector<std::string>{""} : std::move(kept);
    g.dreamCounts.erase(gone);
    g.dreamCounted = DreamEntries(g);
  }
  RunScript(bot, event::kDreamDisappears);
}

void BracketLine(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  // A missing character reads as '\0', which matches no case, so a short line falls through
  // without effect.
  const char second = line.size() > 1 ? line[1] : '\0';
  const char third = line.size() > 2 ? line[2] : '\0';
  switch (second) {
    case '-':
      Portrait(bot, line);
      break;
    case '%':
      if (third == '1' || third == '0') {
        g.onlineName = Mid(line, 4);
        RunScript(bot, third == '1' ? event::kOnline : event::kOffline);
      }
      break;
    case 'f':
      LookResult(bot, line);
      break;
    case 'q':
      // An attached game client answers this itself.
      if (!bot.sckClient->connected()) SendRaw(bot, "rgvstyilixf");
      break;
    case 's':
      DreamAppears(bot, line);
      break;
    case 't':
      DreamDisappears(bot, line);
      break;
    case 'v':
      if (third == 'a') {
        g.breathX = PairAt(line, 4, 2);
        g.breathY = PairAt(line, 6, 1);
        RunScript(bot, event::kBreath);
      } else if (third == 'b') {
        g.flameX = PairAt(line, 4, 2);
        g.flameY = PairAt(line, 6, 1);
        RunScript(bot, event::kFlame);
      }
      break;
    default:
      break;
  }
}

// Pointers to members let TriggerReport fill either the bot's own fields or those for other
// players with the same code.
struct TriggerFields {
  std::int16_t GameState::*fromX;
  std::int16_t GameState::*fromY;
  std::int16_t GameState::*intoX;
  std::int16_t GameState::*intoY;
  std::int16_t GameState::*trigger;
  std::int16_t GameState::*triggerX;
  std::int16_t GameState::*triggerY;
  // The 1-based position of the first six-character group.
  long long firstGroup;
  std::int16_t event;
};

constexpr TriggerFields kOthersTriggers{
    &GameState::dsFromX,   &GameState::dsFromY,    &GameState::dsIntoX,    &GameState::dsIntoY,
    &GameState::dsTrigger, &GameState::dsTriggerX, &GameState::dsTriggerY, 10,
    event::kPlayerTrigger};
// A "6" line carries two more header characters, which are not read.
constexpr TriggerFields kBotTriggers{&GameState::dsbotFromX,    &GameState::dsbotFromY,
                                     &GameState::dsbotIntoX,    &GameState::dsbotIntoY,
                                     &GameState::dsbotTrigger,  &GameState::dsbotTriggerX,
                                     &GameState::dsbotTriggerY, 12,
                                     event::kBotTrigger};

void TriggerReport(Bot& bot, const std::string& line, const TriggerFields& f) {
  GameState& g = bot.game;
  g.*f.fromX = PairAt(line, 2, 2);
  g.*f.fromY = PairAt(line, 4, 1);
  g.*f.intoX = PairAt(line, 6, 2);
  g.*f.intoY = PairAt(line, 8, 1);
  // The command character and four pairs take 9 characters, so a "7" line of 21 has two groups, at
  // 10 and 16. The signed type matters: a line shorter than 9 gives 0 or less and runs no event,
  // where an unsigned size would wrap to a huge count.
  const long long groups = (static_cast<long long>(line.size()) - 9) / 6;
  for (long long k = 0; k < groups; ++k) {
    const long long start = f.firstGroup + 6 * k;
    g.*f.trigger = PairAt(line, start, 1);
    g.*f.triggerX = PairAt(line, start + 2, 2);
    g.*f.triggerY = PairAt(line, start + 4, 1);
    // The script runs inside the loop because the next group overwrites the same three fields.
    RunScript(bot, f.event);
  }
}

}  // namespace

// For "!#" the codes are 1 and 3, so the value is 1 * 95 + 3 = 98, or 196 with a multiplier of 2.
// Two bytes of 255 doubled would be 42816 and become 32767.
std::int16_t DecodeBase95Pair(const std::string& pair, int multiplier) {
  if (pair.size() != 2) return 0;
  if (multiplier == 0) multiplier = 1;
  // Without the cast, bytes above 127 would be negative where char is signed.
  const long long high = static_cast<unsigned char>(pair[0]) - 32;
  const long long low = static_cast<unsigned char>(pair[1]) - 32;
  return text::SaturateInt16((high * 95 + low) * multiplier);
}

bool ParseServerLine(Bot& bot, const std::string& received) {
  // Our own copy: the script runs inside, and what it does may touch the caller's buffer.
  const std::string line = received;
  // Tested before the switch, which would otherwise hand this line to ParseTextLine for its "(".
  if (text::Left(line, 22) == "(You have been booted.") {
    // Set before Disconnect, which may run the script for the lost connection, so that script
    // already finds it set; TmrReconnectTick also checks it.
    bot.game.stopped = true;
    Disconnect(bot);
    return true;
  }
  if (line.empty()) return true;
  switch (line[0]) {
    case '(':
      ParseTextLine(bot, line);
      break;
    case '/':
      AvatarMoves(bot, line, false);
      break;
    case '<':
      AvatarMoves(bot, line, true);
      break;
    case ']':
      BracketLine(bot, line);
      break;
    case ';':
      MapChange(bot, line);
      break;
    case '6':
      TriggerReport(bot, line, kBotTriggers);
      break;
    case '7':
      TriggerReport(bot, line, kOthersTriggers);
      break;
    // Lines with another first character change no state here and still count as handled.
    default:
      break;
  }
  return true;
}

}  // namespace wyrel
