/*
 * Gathers the paths of the files the bot itself uses and tests whether a given path leads to one
 * of them. The list is built anew from the bot's state for each test, so a changed profile counts
 * at once. Name and folder are compared first, then file identity where the path can be an alias.
 */
#include "bot/own_files.h"

#include "platform/files.h"

#include <system_error>

#include "bot/bot.h"
#include "bot/settings_file.h"
#include "bot/user_files.h"
#include "text/text.h"

namespace wyrel {

namespace fs = std::filesystem;

std::vector<fs::path> OwnFiles(const Bot& bot) {
  std::vector<fs::path> out = {bot.programFolder / kSettingsFile,
                               bot.programFolder / kWindowSettingsFile,
                               bot.programFolder / kCommandListFile};
  if (const std::string& character = bot.profile.furcadiaCharacter(); !character.empty()) {
    out.push_back(UserPath(bot, character));
  }
  if (const std::string& client = bot.profile.furcadiaClient(); !client.empty()) {
    const fs::path program = UserPath(bot, client);
    out.push_back(program);
    // The path follows the client's folder: a client at game/client.exe adds game/proxy.ini.
    out.push_back(program.parent_path() / kProxyFileName);
  }
  for (const auto& named : bot.ownFiles) {
    if (!named) continue;
    const std::string path = named();
    if (!path.empty()) out.push_back(UserPath(bot, path));
  }
  return out;
}

namespace {

// The folder as the file system has it; the path itself when it cannot say.
fs::path Folder(const fs::path& file) {
  std::error_code ec;
  fs::path folder = file.parent_path();
  // A bare file name has an empty parent; "." stands in for it so that there is a folder to
  // resolve.
  if (folder.empty()) folder = ".";
  const fs::path canonical = fs::weakly_canonical(folder, ec);
  return ec ? folder.lexically_normal() : canonical;
}

}  // namespace

bool IsOwnFile(const Bot& bot, const fs::path& path) {
  const std::string name = files::Narrow(path.filename());
  std::error_code ec;
  // Only a link or a file of several names can be one of them under a name of its own.
  bool alias = fs::is_symlink(fs::symlink_status(path, ec));
  if (!alias) {
    // For a missing file this sets ec, so alias stays false and only the comparison by name and
    // folder can match.
    const std::uintmax_t names = fs::hard_link_count(path, ec);
    alias = !ec && names > 1;
  }
  fs::path folder;
  for (const fs::path& own : OwnFiles(bot)) {
    if (text::EqualsIgnoreCase(files::Narrow(own.filename()), name)) {
      if (folder.empty()) folder = Folder(path);
      const fs::path ownFolder = Folder(own);
      // Equal paths match even when the folder does not exist yet; equivalent() needs existing
      // folders and catches one folder reached by two spellings.
      if (ownFolder == folder || fs::equivalent(ownFolder, folder, ec)) return true;
    }
    if (alias && fs::equivalent(path, own, ec)) return true;
  }
  return false;
}

}  // namespace wyrel
