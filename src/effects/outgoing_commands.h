// The only place where text for the game is composed; what is composed goes to the session's
// outbox (bot/outbox.h), never to a socket. Every text is substituted on its way out, in
// layers: the composer substitutes its arguments, SendSpeech its text, SendRaw the whole line
// once more.
#pragma once

#include <cstdint>
#include <string>

namespace wyrel {

class Bot;

// Hands Subst(text) and a line feed to the outbox while the server is connected; drops it
// otherwise, without substituting.
void SendRaw(Bot& bot, const std::string& text);
// As SendRaw, but the text goes out exactly as given: for the login, whose name and password
// are the character's own and never script text.
void SendRawVerbatim(Bot& bot, const std::string& text);
// A double quote and Subst(text), through SendRaw.
void SendSpeech(Bot& bot, const std::string& text);

// The commands that are a fixed word and one substituted argument.
enum class Command {
  Onln,
  Eject,
  EmitLoud,
  Emit,
  Emote,
  EntryText,
  GiveCookie,
  Join,
  Look,
  Share,
  Shout,
  Summon,
  Unshare,
};
void SendCommand(Bot& bot, Command command, const std::string& argument);

inline void SendOnln(Bot& b, const std::string& name) {
  SendCommand(b, Command::Onln, name);
}
inline void SendEject(Bot& b, const std::string& name) {
  SendCommand(b, Command::Eject, name);
}
inline void SendEmitLoud(Bot& b, const std::string& t) {
  SendCommand(b, Command::EmitLoud, t);
}
inline void SendEmit(Bot& b, const std::string& text) {
  SendCommand(b, Command::Emit, text);
}
inline void SendEmote(Bot& b, const std::string& text) {
  SendCommand(b, Command::Emote, text);
}
inline void SendEntryText(Bot& b, const std::string& t) {
  SendCommand(b, Command::EntryText, t);
}
inline void SendGiveCookie(Bot& b, const std::string& n) {
  SendCommand(b, Command::GiveCookie, n);
}
inline void SendJoin(Bot& b, const std::string& name) {
  SendCommand(b, Command::Join, name);
}
inline void SendLook(Bot& b, const std::string& name) {
  SendCommand(b, Command::Look, name);
}
inline void SendShare(Bot& b, const std::string& name) {
  SendCommand(b, Command::Share, name);
}
inline void SendShout(Bot& b, const std::string& text) {
  SendCommand(b, Command::Shout, text);
}
inline void SendSummon(Bot& b, const std::string& name) {
  SendCommand(b, Command::Summon, name);
}
inline void SendUnshare(Bot& b, const std::string& name) {
  SendCommand(b, Command::Unshare, name);
}

// The description with the product's signature before or after it, by the profile's logo.
void SendDesc(Bot& bot, const std::string& text);
void SendEntryMusic(Bot& bot, std::int16_t number);
void SendLookAt(Bot& bot, std::int16_t x, std::int16_t y);
void SendRoll(Bot& bot, std::int16_t count, std::int16_t sides);
void SendRollNumbers(Bot& bot, std::int16_t count, std::int16_t sides);
void SendMakeCookie(Bot& bot, const std::string& name, const std::string& message);
// "wh ", the name with every space made "|", a space and the text.
void SendWhisper(Bot& bot, const std::string& name, const std::string& text);
// One command per character of the move string, all in one send.
void SendMoves(Bot& bot, const std::string& moves);

// The console line, and in an attached game client the bot's portrait and a chat line.
void ShowBotMessage(Bot& bot, const std::string& text);

}  // namespace wyrel
