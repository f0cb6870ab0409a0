// A transcript made fit to share: every player name but the bot's own and the owners' replaced
// by a pseudonym, the same name (compared as the engine compares names) always by the same one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wyrel::replay {

// Where a server line carries a player name: the speaker of speech, emotes, shouts and
// whispers, the addressee of the bot's own whisper, the visitor list, online reports, look
// results, cookies, dice rolls and company requests, the dream names and the dreams entered.
struct NameSpan {
  std::size_t pos = 0;
  std::size_t length = 0;
};
std::vector<NameSpan> NameSpans(const std::string& serverLine);

// The pseudonyms are "Furre1", "Furre2", ... in the order the names first appear, skipping
// any that is itself a name of the transcript.
std::string Anonymize(const std::string& transcript);

}  // namespace wyrel::replay
