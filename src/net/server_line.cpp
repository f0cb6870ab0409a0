// Lines of the game server that are not text lines: movement, maps, portraits, looks, dreams,
// online reports and trigger reports.
#include "net/server_line.h"

#include "net/line_fields.h"
#include "net/map_names.h"
#include "net/text_line.h"
#include "text/base95.h"

namespace wyrel {

namespace {

using fields::Mid;
using namespace server;

// The pair at 1-based position `at`; missing characters make it 0.
std::int16_t PairAt(std::string_view line, long long at, int multiplier) {
  return text::DecodeBase95Pair(Mid(line, at, 2), multiplier);
}

// A "/" line carries colours and five pairs, a "<" line colours and three. A shorter one is
// not read: half a position would move the recorded avatar, or the bot itself, to a place it
// never went.
constexpr std::size_t kMoveLength = 21;
// One command character, ten of colours and three pairs make 17; the two further pairs of a move
// make 21.
constexpr std::size_t kAppearLength = 17;

void AvatarMoves(std::string_view line, bool appears, Events& out) {
  if (line.size() < (appears ? kAppearLength : kMoveLength)) return;
  AvatarMoved e;
  e.colors = Mid(line, 2, 10);
  e.intoX = PairAt(line, 12, 2);
  e.intoY = PairAt(line, 14, 1);
  e.frame = PairAt(line, 16, 1);
  e.fromX = appears ? std::int16_t{0} : PairAt(line, 18, 2);
  e.fromY = appears ? std::int16_t{0} : PairAt(line, 20, 1);
  out.add(e);
}

void MapChange(std::string_view line, Events& out) {
  MapFile e;
  e.file = Mid(line, 2);
  const MapNameRow* row = FindMap(e.file);
  e.name = row ? std::string_view(row->name) : std::string_view(kUnknownMapName);
  e.extraEvent = row ? row->extraEvent : std::int16_t{0};
  out.add(e);
}

void PortraitLine(std::string_view line, Events& out) {
  const std::string_view kind = Mid(line, 3, 2);
  Portrait e;
  if (kind == "#A") {
    e.colors = Mid(line, 5, 10);
    e.gender = Mid(line, 15, 1);
    e.species = Mid(line, 16, 1);
    e.markings = Mid(line, 17, 1);
  } else if (kind == "#B") {
    e.coded = true;
    e.code = Mid(line, 5);
  } else {
    return;
  }
  out.add(e);
}

void BracketLine(std::string_view line, Events& out) {
  const char second = line.size() > 1 ? line[1] : '\0';
  const char third = line.size() > 2 ? line[2] : '\0';
  switch (second) {
    case '-':
      PortraitLine(line, out);
      break;
    case '%':
      if (third == '1' || third == '0') out.add(OnlineReport{Mid(line, 4), third == '1'});
      break;
    case 'f':
      out.add(LookResult{Mid(line, 3, 10), Mid(line, 13, 1), Mid(line, 14, 1), Mid(line, 15, 1),
                         Mid(line, 16)});
      break;
    case 'q':
      out.add(VersionQuery{});
      break;
    case 's': {
      DreamAppears e{PairAt(line, 3, 2), PairAt(line, 5, 1), std::nullopt};
      if (line.size() >= 7) e.name = Mid(line, 7);
      out.add(e);
      break;
    }
    case 't':
      out.add(DreamDisappears{PairAt(line, 3, 2), PairAt(line, 5, 1)});
      break;
    case 'v':
      if (third == 'a') {
        out.add(Breath{PairAt(line, 4, 2), PairAt(line, 6, 1)});
      } else if (third == 'b') {
        out.add(Flame{PairAt(line, 4, 2), PairAt(line, 6, 1)});
      }
      break;
    default:
      break;
  }
}

// A "6" line carries two more header characters, which are not read.
void TriggerReportLine(std::string_view line, bool bots, Events& out) {
  TriggerReport e;
  e.bots = bots;
  e.fromX = PairAt(line, 2, 2);
  e.fromY = PairAt(line, 4, 1);
  e.intoX = PairAt(line, 6, 2);
  e.intoY = PairAt(line, 8, 1);
  const long long firstGroup = bots ? 12 : 10;
  const long long groups = (static_cast<long long>(line.size()) - 9) / 6;
  for (long long k = 0; k < groups; ++k) {
    const long long start = firstGroup + 6 * k;
    e.hits.push_back(
        TriggerHit{PairAt(line, start, 1), PairAt(line, start + 2, 2), PairAt(line, start + 4, 1)});
  }
  out.add(std::move(e));
}

}  // namespace

server::Events ParseServerLine(std::string_view line) {
  Events out;
  if (line.substr(0, 22) == "(You have been booted.") {
    out.add(Booted{});
    return out;
  }
  if (line.empty()) return out;
  switch (line[0]) {
    case '(':
      ParseTextLine(line, out);
      break;
    case '/':
      AvatarMoves(line, false, out);
      break;
    case '<':
      AvatarMoves(line, true, out);
      break;
    case ']':
      BracketLine(line, out);
      break;
    case ';':
      MapChange(line, out);
      break;
    case '6':
      TriggerReportLine(line, true, out);
      break;
    case '7':
      TriggerReportLine(line, false, out);
      break;
    default:
      break;
  }
  return out;
}

}  // namespace wyrel
