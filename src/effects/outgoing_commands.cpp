/*
 * Composes command lines for the server and messages for an attached game client, and hands them
 * to the outbox. Most commands end in SendRaw, which drops them while the server is not connected,
 * cuts them to one line, reports them to the explaining trace and adds the line feed. Speech
 * commands pass through SendSpeech first, which puts a double quote in front. SendMoves goes to
 * the outbox directly because it sends several lines at once.
 */
#include "effects/outgoing_commands.h"

#include <array>

#include "bot/bot.h"
#include "bot/version.h"
#include "script/events.h"
#include "script/explain.h"
#include "script/substitute_variables.h"
#include "text/base95.h"
#include "text/text.h"

namespace wyrel {

namespace {

enum class Channel { Raw, Speech };

// The word carries its own separator: "join " ends in a space, while ":" and "-" stand directly
// before the text.
struct CommandRow {
  Command command;
  const char* word;
  Channel channel;
  bool substitute;  // "unshare " leaves substitution to SendSpeech
};

// Rows are found by their command, not by position, so their order is free. A command without a
// row would send nothing.
constexpr std::array kCommands{
    CommandRow{Command::Onln, "onln ", Channel::Raw, true},
    CommandRow{Command::Eject, "eject ", Channel::Speech, true},
    CommandRow{Command::EmitLoud, "emitloud ", Channel::Speech, true},
    CommandRow{Command::Emit, "emit ", Channel::Speech, true},
    CommandRow{Command::Emote, ":", Channel::Raw, true},
    CommandRow{Command::EntryText, "entrytext ", Channel::Speech, true},
    CommandRow{Command::GiveCookie, "give-cookie ", Channel::Speech, true},
    CommandRow{Command::Join, "join ", Channel::Raw, true},
    CommandRow{Command::Look, "look ", Channel::Speech, true},
    CommandRow{Command::Share, "share ", Channel::Speech, true},
    CommandRow{Command::Shout, "-", Channel::Raw, true},
    CommandRow{Command::Summon, "summon ", Channel::Raw, true},
    CommandRow{Command::Unshare, "unshare ", Channel::Speech, false},
};

void Hand(Bot& bot, Channel channel, const std::string& text) {
  if (channel == Channel::Raw) {
    SendRaw(bot, text);
  } else {
    SendSpeech(bot, text);
  }
}

std::string Subst(const Bot& bot, const std::string& text) {
  return SubstituteVariables(bot, text);
}
// Lets the composers pass numbers as they pass texts; the decimal digits go through substitution
// too.
std::string Subst(const Bot& bot, long long number) {
  return SubstituteVariables(bot, text::Decimal(number));
}

}  // namespace

namespace {
// One send, one command: a value from a variable, a data file or chat that holds a line break
// must not become a second command.
std::string OneLine(const Bot& bot, std::string text) {
  // For "hi\r\nyo" the cut is at 2 and the log reports 4 bytes, the line break included. The count
  // needs the old size, so the log comes before the resize.
  const auto at = text.find_first_of("\r\n");
  if (at == std::string::npos) return text;
  bot.Log("text cut at a line break before it was sent (" + text::Decimal(text.size() - at) +
          " bytes left out)");
  text.resize(at);
  return text;
}
}  // namespace

void SendRaw(Bot& bot, const std::string& text) {
  if (!bot.outbox->open(Peer::Server)) return;
  // The cut follows the substitution, since a variable's value can bring in the line break.
  const std::string line = OneLine(bot, Subst(bot, text));
  if (bot.explainSink != nullptr) bot.explainSink->sent("S: ", line);
  bot.outbox->send(Peer::Server, line + "\n");
}

void SendRawVerbatim(Bot& bot, const std::string& text) {
  if (!bot.outbox->open(Peer::Server)) return;
  if (bot.explainSink != nullptr) bot.explainSink->sent("S: ", text);
  bot.outbox->send(Peer::Server, text + "\n");
}

void SendSpeech(Bot& bot, const std::string& text) {
  SendRaw(bot, "\"" + Subst(bot, text));
}

// Shouting "hi" hands "-hi" to SendRaw; ejecting "Fox" hands "eject Fox" to SendSpeech, which
// makes it "\"eject Fox".
void SendCommand(Bot& bot, Command command, const std::string& argument) {
  for (const auto& row : kCommands) {
    if (row.command != command) continue;
    Hand(bot, row.channel, row.word + (row.substitute ? Subst(bot, argument) : argument));
    return;
  }
}

void SendDesc(Bot& bot, const std::string& text) {
  const std::string tag = std::string("[") + kProductName + "]";
  if (bot.profile.logo) {
    SendRaw(bot, "desc " + tag + " " + Subst(bot, text));
  } else {
    SendRaw(bot, "desc " + Subst(bot, text) + " " + tag);
  }
}

void SendEntryMusic(Bot& bot, std::int16_t number) {
  SendSpeech(bot, "entrymusic " + Subst(bot, number));
}

void SendLookAt(Bot& bot, std::int16_t x, std::int16_t y) {
  SendRaw(bot, "l " + text::EncodeBase95Pair(x, 2) + text::EncodeBase95Pair(y, 1));
}

// For 2 and 6 this says "roll 2d6" with both numbers substituted; SendRollNumbers says "ROLL 2d6"
// with the plain decimals.
void SendRoll(Bot& bot, std::int16_t count, std::int16_t sides) {
  SendSpeech(bot, "roll " + Subst(bot, count) + "d" + Subst(bot, sides));
}

void SendRollNumbers(Bot& bot, std::int16_t count, std::int16_t sides) {
  SendSpeech(bot, "ROLL " + text::Decimal(count) + "d" + text::Decimal(sides));
}

void SendMakeCookie(Bot& bot, const std::string& name, const std::string& message) {
  // Without a message the name ends the command, with no space after it.
  if (message.empty()) {
    SendSpeech(bot, "make-cookie " + Subst(bot, name));
  } else {
    SendSpeech(bot, "make-cookie " + Subst(bot, name) + " " + Subst(bot, message));
  }
}

void SendWhisper(Bot& bot, const std::string& name, const std::string& text) {
  // The name is substituted before its spaces are replaced, so spaces from a variable's value
  // become "|" as well. "Red Fox" and "hi" give "wh Red|Fox hi"; a space left in the name would
  // look like the start of the text.
  SendRaw(bot, "wh " + text::ReplaceAll(Subst(bot, name), " ", "|") + " " + Subst(bot, text));
}

// Turns "7s9" into the three lines "m 7", "sit" and "m 9". Letter case matters: "s" sits and "S"
// stands.
void SendMoves(Bot& bot, const std::string& movesIn) {
  if (movesIn.empty()) return;
  const std::string moves = Subst(bot, movesIn);
  // A string that substitutes to nothing holds no command; an empty line would reach the server.
  if (moves.empty()) return;
  std::string out;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const char c = moves[i];
    // A line break is no move; the commands are one a line.
    if (c == '\r' || c == '\n') continue;
    // The separator goes in front of later commands only, so skipped line breaks leave no blank
    // lines: "7", a line feed and "9" give two commands.
    if (!out.empty()) out += '\n';
    if (text::IsDigit(c)) {
      out += "m ";
      out += c;
      continue;
    }
    switch (c) {
      case 'b':
        out += "breath";
        break;
      case 'd':
        out += "dragon";
        break;
      case 'e':
        out += "eagle";
        break;
      case 'f':
        out += "flame";
        break;
      case 'g':
        out += "get";
        break;
      case 'l':
        out += "lie";
        break;
      case 'S':
        out += "stand";
        break;
      case 's':
        out += "sit";
        break;
      case 'u':
        out += "use";
        break;
      case 'w':
        out += "wings";
        break;
      default:
        // A character without a word of its own is sent unchanged as a one-character command.
        out += c;
        break;
    }
  }
  // The result is empty when the string held nothing but line breaks.
  if (out.empty() || !bot.outbox->open(Peer::Server)) return;
  // SendRaw would cut this text at its first line feed and lose the commands after the first.
  bot.outbox->send(Peer::Server, Subst(bot, out) + "\n");
}

void ShowBotMessage(Bot& bot, const std::string& text) {
  const std::string shown = Subst(bot, text);
  if (bot.explainSink != nullptr) bot.explainSink->sent("console: ", shown);
  bot.shell->consoleAppend(shown);
  // During the connected and disconnected events the message reaches the console only.
  const auto event = bot.script.currentEvent;
  if (!bot.outbox->open(Peer::Client) || event == event::kConnected ||
      event == event::kDisconnected)
    return;
  const GameState& g = bot.game;
  // Two lines for the client: the portrait built from the bot's colours and looks, then the chat
  // line. Only the message itself goes through OneLine, as the break between the two must stay.
  const std::string bytes = "]-#A" + g.wyrelColors + g.wyrelGender + g.wyrelSpecies +
                            g.wyrelMarkings + "\n(" + kProductName + ": " +
                            OneLine(bot, Subst(bot, text));
  if (bot.explainSink != nullptr) bot.explainSink->sent("C: ", bytes);
  bot.outbox->send(Peer::Client, bytes + "\n");
}

}  // namespace wyrel
