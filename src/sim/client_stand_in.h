// The game client wyrel-sim stands in for in proxy mode. The world copies its own program into
// a folder of its own under the name below and lets the bot start that copy as its game
// client, with the character file as the one argument, as the bot starts the game's client.
// The copy reads "proxy.ini" beside it, connects to the bot, logs in with the character file
// as the game's client does, and passes everything between the bot and the world (the file
// kLinkFile beside it names the world's port), which plays the client's side of the scenario.
#pragma once

namespace wyrel::sim {

inline constexpr const char* kClientProgram = "wyrel-sim-client";
inline constexpr const char* kLinkFile = "wyrel-sim-client.link";
// The first line the stand-in sends the world, before the token from kLinkFile.
inline constexpr const char* kLinkGreeting = "wyrel-sim-client ";

// Whether this program was started as the stand-in client (by its file name).
bool IsClientStandIn(const char* argv0);
int RunClientStandIn(int argc, char** argv);

}  // namespace wyrel::sim
