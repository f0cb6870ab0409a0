// Text lines: what the game shows in its chat window.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "bot/bot.h"
#include "bot/bot_profile.h"
#include "effects/modSend.h"
#include "net/line_fields.h"
#include "net/text_line.h"
#include "net/whisper_replies.h"
#include "script/events.h"
#include "script/run_script.h"
#include "text/lists.h"
#include "text/text.h"

namespace wyrel {

namespace {

using fields::ReadInt16;
using fields::Slice;
using text::InStr;
using text::InStrRev;
using text::Mid;

long long Length(const std::string& s) {
  return static_cast<long long>(s.size());
}

// The text from `start` up to, not including, the first space at or after it; the rest of the
// line when no space follows.
std::string WordAt(const std::string& line, long long start) {
  const long long space = InStr(start, line, " ");
  return space == 0 ? Mid(line, start) : Slice(line, start, space - start);
}

// The last word of the line without the line's final character (the closing period).
std::string LastWordWithoutPeriod(const std::string& line) {
  const long long space = InStrRev(line, " ");
  return Slice(line, space + 1, Length(line) - space - 1);
}

void Shout(Bot& bot, const std::string& line) {
  const long long space = InStr(6, line, " ");
  if (space == 0) return;
  GameState& g = bot.game;
  g.speakerName = Slice(line, 6, space - 6);
  // "({S} ", the name and " shouts: ".
  g.messageText = Mid(line, Length(g.speakerName) + 15);
  RunScript(bot, event::kShout);
}

void Whisper(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  if (Mid(line, 4, 4) == "You ") {
    // The echo of our own whisper: ([ You whisper "text" to Name. ]
    const long long q = InStrRev(line, "\" to ");
    const long long e = InStrRev(line, ". ]");
    if (q < 17 || e <= q + 5) return;
    g.speakerName = Slice(line, q + 5, e - (q + 5));
    g.messageText = Slice(line, 17, q - 17);
    RunScript(bot, event::kOwnWhisper);
    return;
  }
  if (text::Right(line, 10) != " to you. ]") return;
  static constexpr std::string_view kSeparator = " whispers, \"";
  const auto at = line.find(kSeparator);
  if (at == std::string::npos) return;
  const std::string head = line.substr(0, at);
  const std::string tail = line.substr(at + kSeparator.size());
  g.speakerName = Mid(head, 4);
  // The closing quote and " to you. ]".
  g.messageText = Slice(tail, 1, Length(tail) - 11);
  HandleWhisperCommand(bot);
}

void Cookie(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  const std::string first = WordAt(line, 6);
  if (first == "Your") {
    g.cookieFirstName = first;
    return;
  }
  // The second name stands eleven characters after the first and before the last ten. A line
  // without room for it is not read: its event would say who has the cookie without knowing.
  const long long secondLength = Length(line) - Length(first) - 26;
  if (secondLength <= 0) return;
  g.cookieFirstName = first;
  g.cookieSecondName = Slice(line, Length(first) + 17, secondLength);
  if (g.cookieFirstName == g.wyrelName) {
    RunScript(bot, event::kCookieFromBot);
  } else if (g.cookieSecondName == g.wyrelName) {
    RunScript(bot, event::kCookieToBot);
  } else {
    RunScript(bot, event::kCookieOthers);
  }
}

const std::string& JoinRequestText() {
  static const std::string text =
      std::string("requests permission to join your company. To accept the request, type ") + "`" +
      "summon and press " + "<enter>" + ". To decline, type " + "`" + "decline and press " +
      "<enter>";
  return text;
}

const std::string& JoinInvitationText() {
  static const std::string text =
      std::string("asks you to join his / her company. To accept the request, type ") + "`" +
      "join and press " + "<enter>" + ". To decline, type " + "`" + "decline and press " +
      "<enter>";
  return text;
}

void CompanyRequest(Bot& bot, const std::string& rest) {
  GameState& g = bot.game;
  if (rest == "has accepted your request.") {
    g.requestAccepted = true;
  } else if (rest == "joins you.") {
    RunScript(bot, event::kJoined);
    if (g.requestAccepted) {
      g.requestAccepted = false;
      RunScript(bot, event::kJoinedAfterRequest);
    }
  } else if (rest == "summons you.") {
    RunScript(bot, event::kSummoned);
    if (g.requestAccepted) {
      g.requestAccepted = false;
      RunScript(bot, event::kSummonedAfterRequest);
    }
  } else if (rest == JoinRequestText()) {
    RunScript(bot, event::kJoinRequest);
  } else if (rest == JoinInvitationText()) {
    RunScript(bot, event::kJoinInvitation);
  }
}

// "2d6": the count before the first "d" and the sides after it; without a "d" the text is
// the count.
void ReadDice(GameState& g, const std::string& dice) {
  const auto d = dice.find('d');
  if (d == std::string::npos) {
    g.diceAmount = ReadInt16(dice);
    g.diceSides = 0;
    return;
  }
  g.diceAmount = ReadInt16(dice.substr(0, d));
  g.diceSides = ReadInt16(dice.substr(d + 1));
}

// The number between the last space before the line's final two characters and the last ".".
std::int16_t ReadDiceTotal(const std::string& line) {
  const long long space = fields::InStrRevUpTo(line, " ", Length(line) - 2);
  const long long dot = InStrRev(line, ".");
  if (dot > space) return ReadInt16(Slice(line, space + 1, dot - space - 1));
  return ReadInt16(Mid(line, space + 1));
}

void Dice(Bot& bot, const std::string& line) {
  const long long r = InStr(5, line, " rolls ");
  if (r == 0) return;
  GameState& g = bot.game;
  const long long gets = InStr(r, line, " & gets ");
  const long long b = r + 7;
  const long long e = InStr(b, line, " ");
  if (gets != 0) {
    ReadDice(g, e == 0 ? Mid(line, b) : Slice(line, b, e - b));
    g.diceTotal = ReadDiceTotal(line);
    g.diceValues.assign(static_cast<std::size_t>(std::max<int>(g.diceAmount, 1)), g.diceTotal);
    RunScript(bot, event::kDiceShort);
    return;
  }
  // The listed form: "... rolls 2d6: (3) (4) = 7." A roll whose list cannot be found is not
  // read, so the last roll's dice are not replaced by made-up ones.
  const long long colon = InStrRev(line, ": ");
  const long long equals = InStrRev(line, " = ");
  if (e == 0 || colon <= r || equals <= colon) return;
  ReadDice(g, Slice(line, b, e - 1 - b));
  g.diceTotal = ReadDiceTotal(line);
  const auto pieces = text::Split(Slice(line, colon + 3, equals - 1 - (colon + 3)), ") (");
  g.diceValues.clear();
  if (g.diceAmount < 2) {
    g.diceValues.push_back(ReadInt16(pieces.front()));
  } else {
    for (const auto& piece : pieces) g.diceValues.push_back(ReadInt16(piece));
  }
  RunScript(bot, event::kDiceListed);
}

void CompanyAndDice(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  const long long space = InStr(6, line, " ");
  g.actorName = space == 0 ? Mid(line, 6) : Slice(line, 6, space - 6);
  const std::string rest = space == 0 ? std::string() : Mid(line, space + 1);
  g.messageText.clear();
  if (g.actorName != "Your") {
    CompanyRequest(bot, rest);
  } else {
    g.actorName = Slice(line, InStrRev(line, " ") + 1, Length(line) - 36);
    RunScript(bot, event::kSystemYour);
  }
  Dice(bot, line);
}

void BracketedMessage(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  const char third = line.size() > 2 ? line[2] : '\0';
  switch (third) {
    case ' ':
      Whisper(bot, line);
      break;
    case '#':
      g.speakerName.clear();
      g.messageText = Mid(line, 6);
      RunScript(bot, event::kHashMessage);
      break;
    case '%':
      Cookie(bot, line);
      break;
    case '*':
      CompanyAndDice(bot, line);
      break;
    default:
      break;
  }
}

void DreamLine(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  if (Mid(line, 3, 23) == "You enter the dream of ") {
    g.previousMapName = g.mapName;
    g.mapName = Slice(line, 26, Length(line) - 26);
    RunScript(bot, event::kArrivedMap);
  }
  // Without a map name the dream's name is asked for.
  if (Mid(line, 3, 22) == "Lines of DragonSpeak: " && g.mapName.empty()) SendRaw(bot, "who");
}

void StandardTime(Bot& bot, const std::string& line) {
  const std::string t = Mid(line, 28);
  const auto parts = text::Split(t, ":");
  // A time without hour, minute and second is not a time a script should act on.
  if (parts.size() < 3) return;
  GameState& g = bot.game;
  g.fstHour = ReadInt16(parts[0]);
  g.fstMinute = ReadInt16(parts[1]);
  g.fstSecond = ReadInt16(Slice(parts[2], 1, Length(parts[2]) - 3));
  g.fstMedian = text::Right(t, 2);
  RunScript(bot, event::kStandardTime);
}

std::vector<std::string> VisitorNames(const std::string& list) {
  return text::SplitList(list);
}

void VisitorList(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  const std::string list = Slice(line, 21, Length(line) - 21);
  const auto now = VisitorNames(list);
  if (g.visitors.empty()) {
    g.visitors = list;
    for (const auto& name : now) {
      g.arrivedName = name;
      RunScript(bot, event::kVisitorArrived);
    }
  } else {
    const auto before = VisitorNames(g.visitors);
    // Counted once, so that a long list costs no more than its length. A name raises one
    // event per equal name of the new list only where it first appears in the old one; a
    // repetition raises one event, so that a name repeated in both lists cannot multiply the
    // events (n copies in each would be n * n).
    std::unordered_map<std::string, int> inNew;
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
      if (inOld.count(name) != 0) continue;
      g.arrivedName = name;
      RunScript(bot, event::kVisitorArrived);
    }
    g.visitors = list;
  }
  RunScript(bot, event::kVisitorListDone);
}

void SystemMessage(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  const long long space = InStr(4, line, " ");
  const std::string word = space == 0 ? Mid(line, 4) : Slice(line, 4, space - 3);
  if (word == "Player ") {
    g.actorName = Slice(line, 11, Length(line) - 33);
    RunScript(bot, event::kSystemPlayer);
  } else if (word == "You ") {
    if (line == "(* You cannot summon yourself.") return;
    g.actorName = Slice(line, InStrRev(line, " ") + 1, Length(line) - 33);
    RunScript(bot, event::kSystemYou);
  } else if (word == "Furcadia ") {
    if (text::Left(line, 27) == "(* Furcadia Standard Time: ") StandardTime(bot, line);
  } else if (word == "Current ") {
    VisitorList(bot, line);
  } else if (word == "One ") {
    g.previousMapName = g.mapName;
    g.mapName = LastWordWithoutPeriod(line);
    g.visitorCount = 1;
  } else if (space != 0 && Mid(line, space, 25) == " players in the dream of ") {
    g.previousMapName = g.mapName;
    g.mapName = LastWordWithoutPeriod(line);
    g.visitorCount = ReadInt16(Slice(line, 4, space - 4));
  }
}

void SpeechOrEmote(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  if (Mid(line, 2, 4) == "You ") {
    if (text::Left(line, 10) == "(You say, ") {
      g.speakerName = g.wyrelName;
      g.messageText = Slice(line, 12, Length(line) - 12);
      RunScript(bot, event::kOwnSpeech);
    } else if (text::Left(line, 12) == "(You shout, ") {
      g.speakerName = g.wyrelName;
      g.messageText = Slice(line, 14, Length(line) - 14);
      RunScript(bot, event::kOwnShout);
    }
    return;
  }
  const long long colon = InStr(line, ": ");
  const long long space = InStr(line, " ");
  if (space == 0) return;
  if (colon > 2 && colon < space) {
    g.speakerName = Slice(line, 2, colon - 2);
    g.messageText = Mid(line, colon + 2);
    RunScript(bot, event::kSpeech);
    return;
  }
  g.speakerName = Slice(line, 2, space - 2);
  g.messageText = Mid(line, space + 1);
  RunScript(bot, g.speakerName == g.wyrelName ? event::kOwnEmote : event::kEmote);
}

void Dispatch(Bot& bot, const std::string& line) {
  GameState& g = bot.game;
  const char second = line.size() > 1 ? line[1] : '\0';
  switch (second) {
    case '[':
      BracketedMessage(bot, line);
      break;
    case '{':
      if (Mid(line, 3, 3) == "S} ") Shout(bot, line);
      break;
    case '(':
      DreamLine(bot, line);
      break;
    case '*':
      SystemMessage(bot, line);
      break;
    case '>':
      g.lookBadge.clear();
      g.lookDesc = Mid(line, 4);
      RunScript(bot, event::kLookDescription);
      break;
    case '#':
      if (Mid(line, 3, 1) == "B") {
        g.lookBadge = Mid(line, 4, 1);
        g.lookDesc = Mid(line, 6);
        RunScript(bot, event::kLookDescription);
      }
      break;
    default:
      SpeechOrEmote(bot, line);
      break;
  }
}

}  // namespace

void ParseTextLine(Bot& bot, const std::string& received) {
  const std::string line = received;
  // The first word as it stands: a speaker's ends with its colon, so speech passes the filter.
  if (IsIgnored(bot.profile, WordAt(line, 2))) return;
  Dispatch(bot, line);
  if (!bot.game.stopped) bot.shell->consoleAppend(text::ReplaceAll(Mid(line, 2), "|", " "));
}

}  // namespace wyrel
