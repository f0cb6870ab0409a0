// Reading the server's text lines: speech, whispers, emotes and the server's own messages.
#pragma once

#include <string>

namespace wyrel {

class Bot;

// A text line (one that begins with "("), from ParseServerLine.
void ParseTextLine(Bot& bot, const std::string& line);

}  // namespace wyrel
