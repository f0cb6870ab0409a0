// The whispers the bot answers itself.
#pragma once

namespace wyrel {

class Bot;

// The bot's own answers to a whisper addressed to it ("shut down", the about and help
// whispers, the ignore list); raises event 7 for ordinary whispers.
void HandleWhisperCommand(Bot& bot);

}  // namespace wyrel
