/*
 * Sorts a line from the bot into a kind of act and renders it for a report. ReadBotLine goes by
 * the prefix and falls back to Sends with the whole line, so every input gives a BotLine, which
 * Describe words through ActWord. TextMatches works on bare text and knows nothing of acts.
 */
#include "sim/bot_lines.h"

#include "text/text.h"

namespace wyrel::sim {

BotLine ReadBotLine(const std::string& line) {
  if (line.size() > 1 && line[0] == '"') return {BotAct::Says, "", line.substr(1)};
  if (line.size() > 1 && line[0] == '-') return {BotAct::Shouts, "", line.substr(1)};
  if (line.size() > 1 && line[0] == ':') return {BotAct::Emotes, "", line.substr(1)};
  if (line.rfind("wh ", 0) == 0) {
    const auto space = line.find(' ', 3);
    // The addressee must not be empty: "wh Bob hi" has its second space at 6, giving "Bob" and
    // "hi"; with two spaces after "wh" it is at 3 and the line stays Sends.
    if (space != std::string::npos && space > 3) {
      return {BotAct::Whispers, line.substr(3, space - 3), line.substr(space + 1)};
    }
  }
  return {BotAct::Sends, "", line};
}

const char* ActWord(BotAct act) {
  switch (act) {
    case BotAct::Says:
      return "says";
    case BotAct::Shouts:
      return "shouts";
    case BotAct::Emotes:
      return "emotes";
    case BotAct::Whispers:
      return "whispers";
    case BotAct::Sends:
      break;
  }
  return "sends";
}

std::string Describe(const BotLine& line) {
  std::string out = std::string("the bot ") + ActWord(line.act) + " ";
  if (line.act == BotAct::Whispers) out += line.to + " ";
  // The bot's text reaches a terminal: it must not drive it.
  return out + "\"" + text::ShowControls(line.text) + "\"";
}

bool TextMatches(const std::string& text, const std::string& pattern) {
  // Greedy matching with one backtrack point: enough for "*" alone.
  std::size_t t = 0, p = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      // Lets the last star swallow one more character and retries: "aab" against "*ab" fails at t
      // = 1, resumes there with p = 1 and then matches.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace wyrel::sim
