/*
 * Reads and writes the bot profile as INI text and runs the open, save, save-as and new flows over
 * it. Opening goes from the file's bytes through ReadProfileText, which hands each key line to
 * ReadKeyLine; saving goes the other way, from ProfileFileText to the disk. The flows share the
 * profile dialog, whose fileName decides where a save goes, and the profileChanged flag, which a
 * successful open or save clears. The script is not part of the profile: the profile holds its
 * path, and reading that key loads the script.
 */
#include "profile/profile_file.h"

#include <utility>
#include <vector>

#include "bot/bot.h"
#include "bot/user_files.h"
#include "bot/version.h"
#include "editor/script_editor.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "text/ini_lines.h"
#include "text/text.h"

namespace wyrel {

namespace {

constexpr const char* kOpenTitle = "Select a Tesrin Wyrel to open";
constexpr const char* kSaveAsTitle = "Save Tesrin Wyrel As...";

std::string CaptionWithFile(const std::string& path) {
  return ProductCaption() + " - [" + path + "]";
}

std::int16_t ProfileNumber(const std::string& value) {
  return text::RoundToInt16(text::ReadNumber(value));
}

// The names compared here are lower case, so the line's key has to arrive lower-cased. A key that
// matches none of them is ignored, and a repeated key simply assigns again, so the last one
// stands.
void ReadKeyLine(Bot& bot, ScriptEditor& editor, const ini::Line& line) {
  const std::string& key = line.key;
  const std::string value(line.value);
  BotProfile& p = bot.profile;
  if (key == "furcadiaclient") {
    p.setFurcadiaClient(value);
  } else if (key == "furcadiacharacter") {
    p.setFurcadiaCharacter(value);
  } else if (key == "owners") {
    p.owners = value;
  } else if (key == "maps") {
    p.maps = value;
  } else if (key == "connectclient") {
    p.connectClient = ProfileNumber(value);
  } else if (key == "closeclient") {
    p.closeClient = ProfileNumber(value);
  } else if (key == "logo") {
    // The word true in any letter case switches it on; any other value, "1" and "yes" included,
    // switches it off.
    p.logo = text::ToLower(value) == "true";
  } else if (key == "port") {
    p.port = ProfileNumber(value);
  } else if (key == "address") {
    p.address = value;
  } else if (key == "script") {
    // Runs in the middle of the reading: keys further down the file, such as Address where
    // ProfileFileText puts it, are not applied yet when the script loads.
    LoadScriptFile(bot, editor, value);
  }
}

// The profile's keys are read in its [General] section and before any section.
bool InGeneral(const ini::Line& line) {
  return line.section.empty() || line.section == "general";
}

// The file is read in full before anything changes, so an unreadable file changes nothing.
bool ReadProfileFile(Bot& bot, ProfileFiles& files, const std::string& path) {
  std::string content;
  if (!ReadUserFile(bot, path, content)) return false;
  // From here on this path is the current profile, the one WriteProfile writes to and
  // SaveAtShutdown records.
  files.profileFileDialog.fileName = path;
  files.profileFileDialog.fileTitle = files::FileNamePart(path);
  files.setCaption(CaptionWithFile(path));
  ReadProfileText(bot, files.editor, content);
  return true;
}

void WriteProfile(Bot& bot, ProfileFiles& files) {
  FileDialog& dialog = files.profileFileDialog;
  // Compared without regard to letter case: "bot.TWM" stays as it is, "bot" becomes "bot.twm" and
  // "bot.txt" becomes "bot.txt.twm". The title gets the same ending, so that it keeps matching the
  // name.
  if (text::ToLower(text::Right(dialog.fileName, 4)) != ".twm") {
    dialog.fileName += ".twm";
    dialog.fileTitle += ".twm";
  }
  if (!WriteUserFile(bot, dialog.fileName, ProfileFileText(bot, files.editor))) {
    // The changes are still unsaved; the exit question must still come.
    bot.shell->messageBox("The bot profile could not be saved to " + dialog.fileName + ".",
                          BoxButtons::Ok, BoxIcon::Critical, "Save Wyrel");
    return;
  }
  // Reached after a successful write; clearing the flag any earlier would lose the question at
  // shutdown when the write fails.
  bot.profile.profileChanged = false;
  files.setCaption(CaptionWithFile(dialog.fileName));
}

}  // namespace

std::optional<std::string> ProfileValue(const std::string& content, const std::string& key) {
  const std::string wanted = text::ToLower(key);
  std::optional<std::string> value;
  ini::ForEachLine(content, ini::Style::Verbatim, [&](const ini::Line& line) {
    // Each match overwrites the one before, which agrees with ReadKeyLine, where a later line also
    // wins. A key with nothing after the "=" gives an empty string, not nullopt.
    if (line.hasKey && InGeneral(line) && line.key == wanted) value = std::string(line.value);
  });
  return value;
}

std::string ProductCaption() {
  return std::string(kProductName) + " " + text::Decimal(kVersionMajor) + "." +
         text::Decimal(kVersionMinor) + "." + text::Decimal(kVersionRevision);
}

// The text is stored before the callback runs, so a listener that reads caption sees the new one.
// The callback may be unset.
void ProfileFiles::setCaption(std::string text) {
  caption = std::move(text);
  if (captionChanged) captionChanged();
}

std::string ProfileFileText(const Bot& bot, const ScriptEditor& editor) {
  const BotProfile& p = bot.profile;
  std::vector<std::string> lines{
      "[General]",
      "FurcadiaClient=" + p.furcadiaClient(),
      "FurcadiaCharacter=" + p.furcadiaCharacter(),
      "Owners=" + p.owners,
      "Maps=" + p.maps,
      "ConnectClient=" + text::Decimal(p.connectClient),
      "CloseClient=" + text::Decimal(p.closeClient),
      std::string("Logo=") + (p.logo ? "True" : "False"),
      "Port=" + text::Decimal(p.port),
      // The script the bot runs: after a New never saved, still the file it came from.
      "Script=" + (editor.scriptFileDialog.fileName.empty() ? editor.runningFile
                                                            : editor.scriptFileDialog.fileName),
  };
  // A key older readers skip; absent when no server was chosen, so such a file is as it was.
  if (!p.address.empty()) lines.push_back("Address=" + p.address);
  lines.push_back("");
  lines.push_back("[Ignores]");
  // Entries go out bare, one to a line and without a key, as ReadProfileText takes them back.
  lines.insert(lines.end(), p.ignores.begin(), p.ignores.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

void ReadProfileText(Bot& bot, ScriptEditor& editor, const std::string& content) {
  // Gathered aside and put in place after the last line. A text without [Ignores] therefore
  // empties the list, and a script loaded on the way still meets the old one.
  std::vector<std::string> ignores;
  ini::ForEachLine(content, ini::Style::Verbatim, [&](const ini::Line& line) {
    // Section headers carry no data; let through, the "[Ignores]" line itself could end up as an
    // entry of the list.
    if (line.header) return;
    if (InGeneral(line)) {
      if (line.hasKey) ReadKeyLine(bot, editor, line);
    } else if (line.section == "ignores") {
      // The whole line is the entry, not its value part, so an entry that contains "=" is kept
      // entire.
      ignores.emplace_back(line.text);
    }
  });
  bot.profile.ignores = std::move(ignores);
}

bool LoadProfile(Bot& bot, ProfileFiles& files, const std::string& path) {
  if (!UserFileExists(bot, path)) return false;
  return ReadProfileFile(bot, files, path);
}

void OpenProfile(Bot& bot, ProfileFiles& files) {
  // When this gives false, the flag keeps its value and unsaved changes are still offered at
  // shutdown.
  if (OpenThroughDialog(bot, files.profileFileDialog, kOpenTitle, [&](const std::string& path) {
        return ReadProfileFile(bot, files, path);
      })) {
    bot.profile.profileChanged = false;
  }
}

void SaveProfile(Bot& bot, ProfileFiles& files) {
  // The callback gets no path: WriteProfile takes it from the dialog's fileName, which must be set
  // by the time it runs.
  SaveThroughDialog(files.profileFileDialog, kSaveAsTitle, [&] { WriteProfile(bot, files); });
}

void SaveProfileAs(Bot& bot, ProfileFiles& files) {
  SaveAsThroughDialog(files.profileFileDialog, kSaveAsTitle, [&] { WriteProfile(bot, files); });
}

void NewProfile(Bot& bot, ProfileFiles& files) {
  files.profileFileDialog.fileName.clear();
  files.profileFileDialog.fileTitle.clear();
  BotProfile& p = bot.profile;
  p.logo = false;
  p.connectClient = 0;
  p.closeClient = 0;
  p.port = 0;
  p.address.clear();
  p.setFurcadiaClient("");
  p.setFurcadiaCharacter("");
  p.maps.clear();
  p.owners.clear();
  // A new profile must not inherit whom the previous one ignored.
  p.ignores.clear();

  ScriptEditor& editor = files.editor;
  editor.caption = kEditorCaption;
  editor.scriptText = "WSPK 01.00 Wyrel\r\n\r\n*Endtriggers* 9999 *Endtriggers*";
  editor.caret = 0;
  editor.scriptFileDialog.fileName.clear();
  // Cleared together with the dialog's file name, because ProfileFileText falls back on it; left
  // set, the new profile would be saved with the previous script's path.
  editor.runningFile.clear();
  editor.scriptFileDialog.fileTitle.clear();
  editor.scriptChanged = false;
  // Comes after all the editor's fields are set, so that whoever is told finds the new state
  // complete.
  editor.notify();

  bot.variables.clear();
  files.setCaption(ProductCaption());
}

}  // namespace wyrel
