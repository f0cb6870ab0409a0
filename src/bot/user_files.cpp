/*
 * Resolves the paths a user gives against the bot's working folder and carries out the open and
 * save flows on top of that. Reading and writing report failures to the bot's log and return
 * false. The dialog flows keep the document's current name in the FileDialog itself, and leave the
 * actual reading and writing to the caller's callbacks.
 */
#include "bot/user_files.h"

#include "platform/file_dialog.h"

#include "bot/bot.h"
#include "platform/files.h"
#include "text/text.h"

namespace wyrel {

std::filesystem::path UserPath(const Bot& bot, const std::string& path) {
  std::filesystem::path p(path);
  // An absolute path is left as it is; "a.txt" becomes a.txt below bot.currentDirectory.
  if (p.is_relative()) p = bot.currentDirectory / p;
  return p;
}

bool UserFileMatches(const Bot& bot, const std::string& path, const std::string& title) {
  if (path.empty() || title.empty()) return false;
  const std::string found = files::LookupFileName(UserPath(bot, path));
  return !found.empty() && text::EqualsIgnoreCase(found, title);
}

bool UserFileExists(const Bot& bot, const std::string& path) {
  return UserFileMatches(bot, path, files::FileNamePart(path));
}

bool ReadUserFile(const Bot& bot, const std::string& path, std::string& out) {
  std::string why;
  if (files::ReadText(files::ResolveExisting(UserPath(bot, path)), out, files::kDefaultMaxReadBytes,
                      &why)) {
    return true;
  }
  bot.Log("cannot read " + path + ": " + why);
  return false;
}

bool WriteUserFile(const Bot& bot, const std::string& path, const std::string& bytes) {
  if (files::WriteBytesAtomic(files::ResolveExisting(UserPath(bot, path)), bytes)) return true;
  bot.Log("cannot write " + path);
  return false;
}

bool OpenThroughDialog(const Bot& bot, FileDialog& dialog, const std::string& title,
                       const std::function<bool(const std::string&)>& read) {
  // Taken before the dialog is shown, since showing it can replace both fields.
  const std::string oldName = dialog.fileName;
  const std::string oldTitle = dialog.fileTitle;
  dialog.title = title;
  dialog.showOpen();
  if (dialog.openFailed) return false;
  const std::string path = dialog.fileName;
  // The name check runs first, so `read` is never called for a file that is not found under the
  // dialog's title.
  if (UserFileMatches(bot, path, dialog.fileTitle) && read(path)) return true;
  // Name and title go back together: with a.txt open, choosing a missing b.txt leaves the dialog
  // naming a.txt.
  dialog.fileName = oldName;
  dialog.fileTitle = oldTitle;
  return false;
}

void SaveAsThroughDialog(FileDialog& dialog, const std::string& title,
                         const std::function<void()>& write) {
  dialog.title = title;
  dialog.showSave();
  // An empty name counts as no choice. `write` receives no path, and its outcome is not passed
  // back to the caller.
  if (dialog.saveFailed || dialog.fileName.empty()) return;
  write();
}

void SaveThroughDialog(FileDialog& dialog, const std::string& saveAsTitle,
                       const std::function<void()>& write) {
  // An empty name marks a document that has no file yet.
  if (dialog.fileName.empty()) {
    SaveAsThroughDialog(dialog, saveAsTitle, write);
    return;
  }
  write();
}

}  // namespace wyrel
