// Reading the server's text lines: speech, whispers, emotes and the server's own messages.
#pragma once

#include <string_view>

#include "net/server_events.h"

namespace wyrel {

// A text line (one that begins with "("), from ParseServerLine: its start, what it means and
// its echo, added to `out`.
void ParseTextLine(std::string_view line, server::Events& out);

}  // namespace wyrel
