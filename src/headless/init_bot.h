// wyrel-headless --init: a new bot that runs as it is, for someone who has none yet.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "headless/headless_host.h"

namespace wyrel::headless {

// The files of a new bot, all in one folder and named relative to it.
inline constexpr const char* kInitProfile = "mybot.twm";
inline constexpr const char* kInitCharacter = "character.ini";
inline constexpr const char* kInitScript = "mybot.ws";
inline constexpr const char* kInitClient = "stand-alone-client.txt";
// What --init writes where only the user knows the answer; a run refuses to connect while it
// is still there.
inline constexpr const char* kInitOwnerPlaceholder = "Your|Name";
// The maps the bot speaks on unless --map names others: the sample's.
inline constexpr const char* kInitMaps = "Allegria|Island, Vinca";
inline constexpr const char* kInitDataFolder = "data";

// Writes a stand-alone profile, a character file template, a starter script and the stand-in
// client file into `folder` (created when needed), then prints on `out` what to edit and the one
// command that runs the bot, calling this program `self`. The profile's active maps are `maps`
// (names as the game shows them, blanks allowed), kInitMaps when there are none. Nothing is
// overwritten: a folder that already holds one of the files is refused. An exit code.
int InitBot(const std::string& folder, const std::vector<std::string>& maps,
            const std::string& self, std::ostream& out, const LogLines& log);

}  // namespace wyrel::headless
