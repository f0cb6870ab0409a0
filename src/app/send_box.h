// What a line typed into the send box becomes: its first character picks the command.
#pragma once

#include <functional>
#include <string>

namespace wyrel {
class Bot;
}

namespace wyrel::app {

// Offers a line to the client-line handling; true when it may go on to the server.
using OfferLine = std::function<bool(Bot&, const std::string&)>;

// "-" and ":" go out raw as typed, "`" raw without the accent, "/" as a whisper ("wh " and the
// rest), anything else (the empty line too) as speech.
void SendTypedLine(Bot& bot, const std::string& typed, const OfferLine& offer);

}  // namespace wyrel::app
