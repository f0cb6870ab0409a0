// Text lines: what the game shows in its chat window.
#include "net/text_line.h"

#include <algorithm>
#include <string>

#include "net/line_fields.h"
#include "text/lists.h"
#include "text/text.h"

namespace wyrel {

namespace {

using fields::Mid;
using fields::ReadInt16;
using fields::Slice;
using text::InStr;
using text::InStrRev;
using namespace server;

long long Length(std::string_view s) {
  return static_cast<long long>(s.size());
}

// The text from `start` up to, not including, the first space at or after it; the rest of the
// line when no space follows.
std::string_view WordAt(std::string_view line, long long start) {
  const long long space = InStr(start, line, " ");
  return space == 0 ? Mid(line, start) : Slice(line, start, space - start);
}

// The last word of the line without the line's final character (the closing period).
std::string_view LastWordWithoutPeriod(std::string_view line) {
  const long long space = InStrRev(line, " ");
  return Slice(line, space + 1, Length(line) - space - 1);
}

void Shout(std::string_view line, Events& out) {
  const long long space = InStr(6, line, " ");
  if (space == 0) return;
  const std::string_view speaker = Slice(line, 6, space - 6);
  // "({S} ", the name and " shouts: ".
  out.add(Said{SaidKind::Shout, speaker, Mid(line, Length(speaker) + 15)});
}

void Whisper(std::string_view line, Events& out) {
  if (Mid(line, 4, 4) == "You ") {
    // The echo of our own whisper: ([ You whisper "text" to Name. ]
    const long long q = InStrRev(line, "\" to ");
    const long long e = InStrRev(line, ". ]");
    if (q < 17 || e <= q + 5) return;
    out.add(Said{SaidKind::OwnWhisper, Slice(line, q + 5, e - (q + 5)), Slice(line, 17, q - 17)});
    return;
  }
  if (fields::Right(line, 10) != " to you. ]") return;
  static constexpr std::string_view kSeparator = " whispers, \"";
  const auto at = line.find(kSeparator);
  if (at == std::string_view::npos) return;
  const std::string_view head = line.substr(0, at);
  const std::string_view tail = line.substr(at + kSeparator.size());
  // The closing quote and " to you. ]".
  out.add(Said{SaidKind::Whisper, Mid(head, 4), Slice(tail, 1, Length(tail) - 11)});
}

void CookieLine(std::string_view line, Events& out) {
  const std::string_view first = WordAt(line, 6);
  if (first == "Your") {
    out.add(Cookie{first, std::nullopt});
    return;
  }
  // The second name stands eleven characters after the first and before the last ten. A line
  // without room for it is not read: its event would say who has the cookie without knowing.
  const long long secondLength = Length(line) - Length(first) - 26;
  if (secondLength <= 0) return;
  out.add(Cookie{first, Slice(line, Length(first) + 17, secondLength)});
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

CompanyKind CompanyRequest(std::string_view rest) {
  if (rest == "has accepted your request.") return CompanyKind::Accepted;
  if (rest == "joins you.") return CompanyKind::Joins;
  if (rest == "summons you.") return CompanyKind::Summons;
  if (rest == JoinRequestText()) return CompanyKind::JoinRequest;
  if (rest == JoinInvitationText()) return CompanyKind::JoinInvitation;
  return CompanyKind::Other;
}

// "2d6": the count before the first "d" and the sides after it; without a "d" the text is
// the count.
void ReadDice(Dice& e, std::string_view dice) {
  const auto d = dice.find('d');
  if (d == std::string_view::npos) {
    e.amount = ReadInt16(dice);
    e.sides = 0;
    return;
  }
  e.amount = ReadInt16(dice.substr(0, d));
  e.sides = ReadInt16(dice.substr(d + 1));
}

// The number between the last space before the line's final two characters and the last ".".
std::int16_t ReadDiceTotal(std::string_view line) {
  const long long space = fields::InStrRevUpTo(line, " ", Length(line) - 2);
  const long long dot = InStrRev(line, ".");
  if (dot > space) return ReadInt16(Slice(line, space + 1, dot - space - 1));
  return ReadInt16(Mid(line, space + 1));
}

void DiceLine(std::string_view line, Events& out) {
  const long long r = InStr(5, line, " rolls ");
  if (r == 0) return;
  const long long gets = InStr(r, line, " & gets ");
  const long long b = r + 7;
  const long long e = InStr(b, line, " ");
  Dice dice;
  if (gets != 0) {
    ReadDice(dice, e == 0 ? Mid(line, b) : Slice(line, b, e - b));
    dice.total = ReadDiceTotal(line);
    dice.values.assign(static_cast<std::size_t>(std::max<int>(dice.amount, 1)), dice.total);
    out.add(std::move(dice));
    return;
  }
  // The listed form: "... rolls 2d6: (3) (4) = 7." A roll whose list cannot be found is not
  // read, so the last roll's dice are not replaced by made-up ones.
  const long long colon = InStrRev(line, ": ");
  const long long equals = InStrRev(line, " = ");
  if (e == 0 || colon <= r || equals <= colon) return;
  dice.listed = true;
  ReadDice(dice, Slice(line, b, e - 1 - b));
  dice.total = ReadDiceTotal(line);
  const auto pieces = text::Split(Slice(line, colon + 3, equals - 1 - (colon + 3)), ") (");
  if (dice.amount < 2) {
    dice.values.push_back(ReadInt16(pieces.front()));
  } else {
    for (const auto& piece : pieces) dice.values.push_back(ReadInt16(piece));
  }
  out.add(std::move(dice));
}

void CompanyAndDice(std::string_view line, Events& out) {
  const long long space = InStr(6, line, " ");
  const std::string_view actor = space == 0 ? Mid(line, 6) : Slice(line, 6, space - 6);
  if (actor != "Your") {
    const std::string_view rest = space == 0 ? line.substr(line.size()) : Mid(line, space + 1);
    out.add(Company{actor, CompanyRequest(rest)});
  } else {
    out.add(Company{Slice(line, InStrRev(line, " ") + 1, Length(line) - 36), CompanyKind::Your});
  }
  DiceLine(line, out);
}

void BracketedMessage(std::string_view line, Events& out) {
  const char third = line.size() > 2 ? line[2] : '\0';
  switch (third) {
    case ' ':
      Whisper(line, out);
      break;
    case '#':
      out.add(Said{SaidKind::HashMessage, line.substr(0, 0), Mid(line, 6)});
      break;
    case '%':
      CookieLine(line, out);
      break;
    case '*':
      CompanyAndDice(line, out);
      break;
    default:
      break;
  }
}

void DreamLine(std::string_view line, Events& out) {
  if (Mid(line, 3, 23) == "You enter the dream of ") {
    out.add(DreamEntered{Slice(line, 26, Length(line) - 26)});
  }
  if (Mid(line, 3, 22) == "Lines of DragonSpeak: ") out.add(DragonSpeakLines{});
}

void StandardTimeLine(std::string_view line, Events& out) {
  const std::string_view t = Mid(line, 28);
  const auto parts = text::Split(t, ":");
  // A time without hour, minute and second is not a time a script should act on.
  if (parts.size() < 3) return;
  out.add(StandardTime{ReadInt16(parts[0]), ReadInt16(parts[1]),
                       ReadInt16(Slice(parts[2], 1, Length(parts[2]) - 3)), fields::Right(t, 2)});
}

void SystemLine(std::string_view line, Events& out) {
  const long long space = InStr(4, line, " ");
  const std::string_view word = space == 0 ? Mid(line, 4) : Slice(line, 4, space - 3);
  if (word == "Player ") {
    out.add(SystemMessage{SystemKind::Player, Slice(line, 11, Length(line) - 33)});
  } else if (word == "You ") {
    if (line == "(* You cannot summon yourself.") return;
    out.add(
        SystemMessage{SystemKind::You, Slice(line, InStrRev(line, " ") + 1, Length(line) - 33)});
  } else if (word == "Furcadia ") {
    if (line.substr(0, 27) == "(* Furcadia Standard Time: ") StandardTimeLine(line, out);
  } else if (word == "Current ") {
    out.add(VisitorList{Slice(line, 21, Length(line) - 21)});
  } else if (word == "One ") {
    out.add(DreamPopulation{LastWordWithoutPeriod(line), 1});
  } else if (space != 0 && Mid(line, space, 25) == " players in the dream of ") {
    out.add(DreamPopulation{LastWordWithoutPeriod(line), ReadInt16(Slice(line, 4, space - 4))});
  }
}

void SpeechOrEmote(std::string_view line, Events& out) {
  if (Mid(line, 2, 4) == "You ") {
    if (line.substr(0, 10) == "(You say, ") {
      out.add(Said{SaidKind::OwnSpeech, line.substr(0, 0), Slice(line, 12, Length(line) - 12)});
    } else if (line.substr(0, 12) == "(You shout, ") {
      out.add(Said{SaidKind::OwnShout, line.substr(0, 0), Slice(line, 14, Length(line) - 14)});
    }
    return;
  }
  const long long colon = InStr(line, ": ");
  const long long space = InStr(line, " ");
  if (space == 0) return;
  if (colon > 2 && colon < space) {
    out.add(Said{SaidKind::Speech, Slice(line, 2, colon - 2), Mid(line, colon + 2)});
    return;
  }
  out.add(Said{SaidKind::Emote, Slice(line, 2, space - 2), Mid(line, space + 1)});
}

void Dispatch(std::string_view line, Events& out) {
  const char second = line.size() > 1 ? line[1] : '\0';
  switch (second) {
    case '[':
      BracketedMessage(line, out);
      break;
    case '{':
      if (Mid(line, 3, 3) == "S} ") Shout(line, out);
      break;
    case '(':
      DreamLine(line, out);
      break;
    case '*':
      SystemLine(line, out);
      break;
    case '>':
      out.add(LookDescription{line.substr(0, 0), Mid(line, 4)});
      break;
    case '#':
      if (Mid(line, 3, 1) == "B") out.add(LookDescription{Mid(line, 4, 1), Mid(line, 6)});
      break;
    default:
      SpeechOrEmote(line, out);
      break;
  }
}

}  // namespace

void ParseTextLine(std::string_view line, Events& out) {
  // The first word as it stands: a speaker's ends with its colon, so speech passes the filter.
  out.add(TextLine{WordAt(line, 2)});
  Dispatch(line, out);
  out.add(Echo{Mid(line, 2)});
}

}  // namespace wyrel
