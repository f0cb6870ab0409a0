/*
 * Turns a typed line into a scenario step, or into a request for help or the end of the session.
 * ReadTyped splits off the first word, tries the short forms and passes whatever is left on
 * unchanged, so judging a step's syntax is up to its reader. The step argument is written only
 * when Typed::Step is returned.
 */
#include "sim/commands.h"

#include "text/text.h"

namespace wyrel::sim {

Typed ReadTyped(const std::string& typed, const std::string& as, std::string& step) {
  const std::string line = text::TrimBlanks(typed);
  if (line.empty() || line[0] == '#') return Typed::Nothing;
  const auto space = line.find(' ');
  const std::string word = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (word == "help" || word == "?") return Typed::Help;
  if (word == "quit" || word == "exit") return Typed::Quit;
  struct Short {
    const char* typed;
    const char* step;  // %s: the rest of the line
    bool named;        // the rest names the player, the user by default
  };
  static const Short kShort[] = {
      {"say", "says", false},          {"shout", "shouts", false},
      {"emote", "emotes", false},      {"whisper", "whispers", false},
      {"roll", "rolls", false},        {"arrive", "arrives", true},
      {"leave", "leaves", true},       {"online", "is online", true},
      {"offline", "is offline", true},
  };
  for (const auto& s : kShort) {
    if (word != s.typed) continue;
    // For the player Tester, "arrive" gives "Tester arrives" and "arrive Bob" gives "Bob arrives",
    // while "roll 2d6" gives "Tester rolls 2d6".
    if (s.named) {
      step = (rest.empty() ? as : rest) + " " + s.step;
    } else {
      step = as + " " + s.step + (rest.empty() ? "" : " " + rest);
    }
    return Typed::Step;
  }
  // These words count only when they stand alone; with more text behind them the line goes on as a
  // full step.
  if (word == "cookie" && rest.empty())
    step = as + " gives the bot a cookie";
  else if (word == "summon" && rest.empty())
    step = as + " summons the bot";
  else if (word == "join" && rest.empty())
    step = as + " joins the bot";
  else
    step = line;
  return Typed::Step;
}

}  // namespace wyrel::sim
