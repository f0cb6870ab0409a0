/*
 * Finds, reads and writes files under the names users give, taking relative ones from the bot's
 * current directory through UserPath. Existence is decided by comparing names, not by opening the
 * file, so a read can still fail after UserFileExists said true.
 */
#include "profile/user_files.h"

#include "bot/bot.h"
#include "platform/files.h"
#include "text/text.h"

namespace wyrel {

std::filesystem::path UserPath(const Bot& bot, const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_relative()) p = bot.currentDirectory / p;
  return p;
}

bool UserFileMatches(const Bot& bot, const std::string& path, const std::string& title) {
  if (path.empty() || title.empty()) return false;
  // An empty result stands for a missing file.
  const std::string found = files::LookupFileName(UserPath(bot, path));
  return !found.empty() && text::EqualsIgnoreCase(found, title);
}

bool UserFileExists(const Bot& bot, const std::string& path) {
  return UserFileMatches(bot, path, files::FileNamePart(path));
}

bool ReadUserFile(const Bot& bot, const std::string& path, std::string& out) {
  if (files::ReadBytes(files::ResolveExisting(UserPath(bot, path)), out)) return true;
  // The log shows the path as given, not the resolved one.
  bot.Log("cannot read " + path);
  return false;
}

bool WriteUserFile(const Bot& bot, const std::string& path, const std::string& bytes) {
  if (files::WriteBytesAtomic(files::ResolveExisting(UserPath(bot, path)), bytes)) return true;
  bot.Log("cannot write " + path);
  return false;
}

}  // namespace wyrel
