// The files the program itself reads and writes, as opposed to a script's data files: a data
// file that would be one of them is never read, written or created.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wyrel {

class Bot;

// In the program folder.
inline constexpr const char* kWindowSettingsFile = "tWyrel.cfg";
inline constexpr const char* kCommandListFile = "wslist.ws";
// In the game client's folder.
inline constexpr const char* kProxyFileName = "proxy.ini";

// Every file of the program's own for this bot as it stands now: the settings, the window
// settings and the command list in the program folder, the profile's character file and game
// client with the client's proxy.ini, and whatever the host names through `Bot::ownFiles` (the
// open profile and script, its user settings).
std::vector<std::filesystem::path> OwnFiles(const Bot& bot);

// True when `path` names one of OwnFiles: the same folder and the same name, letter case
// ignored, or (for files that exist) the same file by another name.
bool IsOwnFile(const Bot& bot, const std::filesystem::path& path);

}  // namespace wyrel
