/*
 * Keeps the most recent profile and the window's position across runs in a small INI file in the
 * program folder. At startup ReadWindowSettings reads the file and ParseWindowSettings passes each
 * known key to a callback, which loads the profile or moves the window. At shutdown SaveAtShutdown
 * writes the file again and then offers to save the profile. A file that cannot be read or written
 * is logged and reported as false, and the program carries on.
 */
#include "profile/startup_file.h"

#include "bot/bot.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "profile/profile_file.h"
#include "text/ini_lines.h"
#include "text/text.h"

namespace wyrel {

std::string WindowSettingsText(const std::string& recentProfile, const WindowPosition& position) {
  const std::int32_t top = position.minimized ? 0 : position.top;
  const std::int32_t left = position.minimized ? 0 : position.left;
  return "[General]\r\nRecent=" + recentProfile + "\r\nTop=" + text::Decimal(top) +
         "\r\nLeft=" + text::Decimal(left) + "\r\n";
}

bool WriteWindowSettings(const Bot& bot, const std::string& recentProfile,
                         const WindowPosition& position) {
  const auto path = files::ResolveExisting(bot.programFolder / kWindowSettingsFile);
  if (files::WriteBytesAtomic(path, WindowSettingsText(recentProfile, position))) return true;
  bot.Log("cannot write " + files::Narrow(path));
  return false;
}

// A callback left empty skips its key. A key that occurs twice calls its callback twice, in file
// order, so the later value has the last word.
void ParseWindowSettings(const std::string& content, const WindowSettingsKeys& keys) {
  // Every line counts, whatever section it is in.
  ini::ForEachLine(content, ini::Style::Verbatim, [&](const ini::Line& line) {
    const std::string value(line.value);
    if (!line.hasKey) return;
    if (line.key == "recent") {
      if (keys.recent) keys.recent(value);
    } else if (line.key == "top") {
      if (keys.top) keys.top(text::RoundToInt32(text::ReadNumber(value)));
    } else if (line.key == "left") {
      if (keys.left) keys.left(text::RoundToInt32(text::ReadNumber(value)));
    }
  });
}

bool ReadWindowSettings(Bot& bot, ProfileFiles& files, const std::function<void(std::int32_t)>& top,
                        const std::function<void(std::int32_t)>& left) {
  const auto path = bot.programFolder / kWindowSettingsFile;
  // A missing file, as on a first start, is no error and is not logged, unlike one that exists but
  // cannot be read.
  if (!files::Exists(path)) return false;
  std::string content;
  std::string why;
  if (!files::ReadText(files::ResolveExisting(path), content, files::kDefaultMaxReadBytes, &why)) {
    bot.Log("cannot read " + files::Narrow(path) + ": " + why);
    return false;
  }
  // The result of LoadProfile is dropped: a recent profile that is gone, or an empty "Recent="
  // from a run without a current profile, does not keep the position from being read, and the
  // function still returns true.
  ParseWindowSettings(
      content, {[&](const std::string& recent) { LoadProfile(bot, files, recent); }, top, left});
  return true;
}

void SetUpFileDialog(FileDialog& dialog, const std::string& filter,
                     const std::filesystem::path& folder, std::intptr_t parent) {
  dialog.parent = parent;
  dialog.filter = filter;
  dialog.filterIndex = 1;
  dialog.initialFolder = files::Narrow(folder);
}

void SaveAtShutdown(Bot& bot, ProfileFiles& files, const WindowPosition& position) {
  // A failed write is logged in there and does not hold up the question below.
  WriteWindowSettings(bot, files.profileFileDialog.fileName, position);
  if (!bot.profile.profileChanged) return;
  // Cleared before asking, so a second call does not ask again, whatever the answer was.
  bot.profile.profileChanged = false;
  if (bot.shell->messageBox("Do you want to save any changes to your bot's configuration?",
                            BoxButtons::YesNo, BoxIcon::Question, "Save Wyrel") == BoxAnswer::Yes) {
    SaveProfile(bot, files);
  }
}

}  // namespace wyrel
