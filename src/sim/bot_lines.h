// What a line the bot sent means, in the words of a scenario: the kinds a scenario can expect,
// and the description a report shows.
#pragma once

#include <string>

namespace wyrel::sim {

enum class BotAct { Says, Shouts, Emotes, Whispers, Sends };

struct BotLine {
  BotAct act = BotAct::Sends;
  std::string to;    // the addressee of a whisper, as the bot wrote it
  std::string text;  // what is said, or the whole line for Sends
};

BotLine ReadBotLine(const std::string& line);
// `the bot whispers Bob "hi"`, `the bot sends "sit"`.
std::string Describe(const BotLine& line);
const char* ActWord(BotAct act);

// A scenario's text pattern: "*" stands for any text (also none), every other character for
// itself; the whole text must match.
bool TextMatches(const std::string& text, const std::string& pattern);

}  // namespace wyrel::sim
