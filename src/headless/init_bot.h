// wyrel-headless --init: a new bot that runs as it is, for someone who has none yet.
#pragma once

#include <iosfwd>
#include <string>

#include "headless/headless_host.h"

namespace wyrel::headless {

// The files of a new bot, all in one folder and named relative to it.
inline constexpr const char* kInitProfile = "mybot.twm";
inline constexpr const char* kInitCharacter = "character.ini";
inline constexpr const char* kInitScript = "mybot.ws";
inline constexpr const char* kInitClient = "stand-alone-client.txt";
inline constexpr const char* kInitDataFolder = "data";

// Writes a stand-alone profile, a character file template, a starter script and the stand-in
// client file into `folder` (created when needed), then prints on `out` what to edit and the one
// command that runs the bot, calling this program `self`. Nothing is overwritten: a folder that
// already holds one of the files is refused. An exit code.
int InitBot(const std::string& folder, const std::string& self, std::ostream& out,
            const LogLines& log);

}  // namespace wyrel::headless
