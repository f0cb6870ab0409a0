// The files the user names (profiles, scripts): where a path points, whether the program sees
// the file, and reading it without ever failing on what it holds.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace wyrel {

class Bot;
class FileDialog;

// A relative path means a file below the current working folder.
std::filesystem::path UserPath(const Bot& bot, const std::string& path);

// True when the file system's name for the file at `path` equals `title` without regard to
// letter case; false for an empty path or title and for a missing file.
bool UserFileMatches(const Bot& bot, const std::string& path, const std::string& title);

// The same with the path's own file-name part as title.
bool UserFileExists(const Bot& bot, const std::string& path);

// The file's text (files::ReadText); false, logged with the reason, when it cannot be read.
bool ReadUserFile(const Bot& bot, const std::string& path, std::string& out);

// Replaces the file's content; false, logged, when it cannot be written.
bool WriteUserFile(const Bot& bot, const std::string& path, const std::string& bytes);

// The flows a document (profile, script) shares through its file dialog.
//
// Open: the chosen file is read by `read`. A name that leads nowhere, or a file that cannot be
// read, puts the previous name back, so that a later Save never writes to it. True when read.
bool OpenThroughDialog(const Bot& bot, FileDialog& dialog, const std::string& title,
                       const std::function<bool(const std::string&)>& read);
// Save As: the dialog chooses the file and `write` writes it; nothing when cancelled.
void SaveAsThroughDialog(FileDialog& dialog, const std::string& title,
                         const std::function<void()>& write);
// Save: the current file when there is one, else Save As — also after an earlier Save As was
// cancelled, so the work is never silently left unsaved.
void SaveThroughDialog(FileDialog& dialog, const std::string& saveAsTitle,
                       const std::function<void()>& write);

}  // namespace wyrel
