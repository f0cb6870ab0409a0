// The settings file "tWyrel.cfg" in the program folder: the most recent profile and the main
// window's position, written at shutdown and read at startup.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "bot/own_files.h"

namespace wyrel {

class Bot;
class FileDialog;
struct ProfileFiles;

struct WindowPosition {
  // Twips.
  std::int32_t top = 0;
  std::int32_t left = 0;
  bool minimized = false;
};

// The file's exact content: "[General]", "Recent=", "Top=" and "Left=" lines, CR LF ended; a
// minimized window is written at 0, 0.
std::string WindowSettingsText(const std::string& recentProfile, const WindowPosition& position);

// Replaces the file in the program folder; false, logged, when it cannot be written.
bool WriteWindowSettings(const Bot& bot, const std::string& recentProfile,
                         const WindowPosition& position);

// What the keys of the file do, each called as its line is read.
struct WindowSettingsKeys {
  std::function<void(const std::string&)> recent;
  std::function<void(std::int32_t)> top;
  std::function<void(std::int32_t)> left;
};

// Reads the file's lines in order: the key runs up to and including the first "=" from the
// second character on and is compared lower-cased; other lines are skipped.
void ParseWindowSettings(const std::string& content, const WindowSettingsKeys& keys);

// Startup: when the program folder holds the file, "Recent=" loads that profile at once and
// "Top=" and "Left=" move the window. false when there is no file or it cannot be read (logged).
bool ReadWindowSettings(Bot& bot, ProfileFiles& files, const std::function<void(std::int32_t)>& top,
                        const std::function<void(std::int32_t)>& left);

// Startup: a long-lived file dialog (the profile's or the script's) with its filter, the first
// filter chosen, starting in the program folder.
void SetUpFileDialog(FileDialog& dialog, const std::string& filter,
                     const std::filesystem::path& folder, std::intptr_t parent);

// Shutdown, before the windows close: the settings file records the current profile and the
// window's place, then unsaved profile changes are offered for saving (once).
void SaveAtShutdown(Bot& bot, ProfileFiles& files, const WindowPosition& position);

}  // namespace wyrel
