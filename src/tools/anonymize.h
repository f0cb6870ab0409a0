// A transcript made fit to share: every player name but the bot's own and the owners' replaced
// by a pseudonym, the same name (compared as the engine compares names) always by the same one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wyrel::replay {

// Where a server line carries a player name, read from the events the parser makes of it
// (net/server_events.h): the speaker of speech, shouts and whispers, the addressee of the bot's
// own whisper, the visitor list, online reports, look results, cookies, dice rolls and company
// requests, system messages about a player, the dream names and the dreams entered. An emote's
// first word, and the first word of a company line that says nothing the bot knows, are
// `certain` = false: "(Word ..." is such a line whatever the word is, so it is a name only when
// the transcript names that player elsewhere.
struct NameSpan {
  std::size_t pos = 0;
  std::size_t length = 0;
  bool certain = true;
};
std::vector<NameSpan> NameSpans(const std::string& serverLine);

// The pseudonyms are "Furre1", "Furre2", ... in the order the names first appear, skipping
// any that is itself a name of the transcript. The script is left as it is, and a name it
// writes is kept everywhere, so that the anonymized transcript replays as the original did.
std::string Anonymize(const std::string& transcript);

}  // namespace wyrel::replay
