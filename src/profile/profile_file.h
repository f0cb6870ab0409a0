// The bot profile file (".twm") and the four File-menu flows over it, plus the reader that
// loads the most recent profile at startup.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace wyrel {

class Bot;
class FileDialog;
class ScriptEditor;

inline constexpr const char* kProfileFilter = "Tesrin Wyrel (*.twm) | *.twm";

// Product name and version, the main window's caption while no profile file is current.
std::string ProductCaption();

// What the profile flows work on besides the bot: the profile's file dialog (its fileName is
// the current profile), the script editor (whose file dialog holds the profile's script) and
// the main window's caption.
struct ProfileFiles {
  ProfileFiles(FileDialog& profileFileDialog, ScriptEditor& editor)
      : profileFileDialog(profileFileDialog), editor(editor) {}

  FileDialog& profileFileDialog;
  ScriptEditor& editor;
  std::string caption = ProductCaption();
  // Called after a flow changed the caption.
  std::function<void()> captionChanged;

  void setCaption(std::string text);
};

// The file as SaveProfile writes it.
std::string ProfileFileText(const Bot& bot, const ScriptEditor& editor);

// Reads a profile text into the bot: key lines before any section and under [General], the
// entries of [Ignores] (which replace the ignore list), other sections skipped. A "Script=" line
// loads that script on the spot.
void ReadProfileText(Bot& bot, ScriptEditor& editor, const std::string& content);

// The value of the last KEY= line ("Script", any letter case) where the profile reader takes
// keys from (before any section and under [General]); nullopt when there is none.
std::optional<std::string> ProfileValue(const std::string& content, const std::string& key);

// Startup: loads the profile at `path` when the program sees the file; otherwise nothing
// changes. false then.
bool LoadProfile(Bot& bot, ProfileFiles& files, const std::string& path);

void OpenProfile(Bot& bot, ProfileFiles& files);
void SaveProfile(Bot& bot, ProfileFiles& files);
void SaveProfileAs(Bot& bot, ProfileFiles& files);
void NewProfile(Bot& bot, ProfileFiles& files);

}  // namespace wyrel
