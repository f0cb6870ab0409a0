// The files the user names (profiles, scripts): where a path points, whether the program sees
// the file, and reading it without ever failing on what it holds.
#pragma once

#include <filesystem>
#include <string>

namespace wyrel {

class Bot;

// A relative path means a file below the current working folder.
std::filesystem::path UserPath(const Bot& bot, const std::string& path);

// True when the file system's name for the file at `path` equals `title` without regard to
// letter case; false for an empty path or title and for a missing file.
bool UserFileMatches(const Bot& bot, const std::string& path, const std::string& title);

// The same with the path's own file-name part as title.
bool UserFileExists(const Bot& bot, const std::string& path);

// The file's bytes; false, logged, when it exists but cannot be read.
bool ReadUserFile(const Bot& bot, const std::string& path, std::string& out);

// Replaces the file's content; false, logged, when it cannot be written.
bool WriteUserFile(const Bot& bot, const std::string& path, const std::string& bytes);

}  // namespace wyrel
