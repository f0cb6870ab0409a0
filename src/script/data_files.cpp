/*
 * Turns a name given by a script into a path in the program folder and hands out that file's
 * lines. DataFilePath comes first; its result goes to ReadDataFileLines, which reaches the content
 * through HeldDataFile. The pointers returned lead into the store bot.dataFiles, so callers do not
 * own them.
 */
#include "script/data_files.h"

#include "bot/bot.h"
#include "bot/own_files.h"
#include "platform/files.h"
#include "text/text.h"

namespace wyrel {

std::string SafeFileName(const std::string& name) {
  std::string out = name;
  // Replacement is one for one, so different names can share a file: "a/b" and "a?b" both become
  // "a_b".
  for (auto& c : out) {
    switch (c) {
      case '|':
      case '*':
      case '?':
      case '>':
      case '<':
      case '/':
      case ':':
      case '\\':
      case '"':
        c = '_';
        break;
      default:
        break;
    }
  }
  return out;
}

std::optional<std::filesystem::path> DataFilePath(const Bot& bot, const std::string& name) {
  const std::string file = SafeFileName(name) + ".ini";
  // SafeFileName lets a NUL through, and a system call taking a C string would end the name there,
  // before ".ini".
  if (file.find('\0') != std::string::npos) {
    bot.LogOnce("data file NUL", "data file name not usable (it holds a NUL byte)");
    return std::nullopt;
  }
  // Resolved before the own-file check, so that the check sees the name as it stands on disk, not
  // in the script's letter case.
  const std::filesystem::path path = files::ResolveExisting(bot.programFolder / file);
  // A player named like one of them would otherwise read the password or change the settings.
  if (IsOwnFile(bot, path)) {
    bot.LogOnce("data file own " + text::ToLower(files::Narrow(path.filename())),
                "data file not used: " + files::Narrow(path.filename()) +
                    " is one of the program's own files");
    return std::nullopt;
  }
  return path;
}

std::vector<std::string> SplitDataFileLines(const std::string& content) {
  const DataFileStore::Lines lines = SplitDataFileText(content);
  return {lines.begin(), lines.end()};
}

DataFileStore::File* HeldDataFile(const Bot& bot, const std::filesystem::path& path) {
  if (files::LinksOutside(path, bot.programFolder)) {
    bot.LogOnce("data file link " + files::Narrow(path),
                "data file not read: it is a link to a place outside the program folder: " +
                    files::Narrow(path));
    return nullptr;
  }
  std::string why;
  DataFileStore::File* file = bot.dataFiles.get(path, bot.settings.maxDataFileBytes, why);
  if (file == nullptr)
    bot.Log("data file could not be read: " + files::Narrow(path) + " (" + why + ")");
  return file;
}

const DataFileStore::Lines* ReadDataFileLines(const Bot& bot, const std::filesystem::path& path) {
  // Asked first so that an absent file gives null without the log line HeldDataFile writes for an
  // unreadable one.
  if (!files::Exists(path)) return nullptr;
  const DataFileStore::File* file = HeldDataFile(bot, path);
  return file == nullptr ? nullptr : &file->lines;
}

bool DataFileLinksOut(const Bot& bot, const std::filesystem::path& path) {
  if (!files::LinksOutside(path, bot.programFolder)) return false;
  bot.Log("data file not written: it is a link to a place outside the program folder: " +
          files::Narrow(path));
  return true;
}

}  // namespace wyrel
