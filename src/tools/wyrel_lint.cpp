// wyrel-lint [--profile FILE.twm] [--format text|json] [--werror] FILE...
//
// Checks WyrelSpeak scripts without running them and writes what it finds, in the form
// compilers write ("FILE:LINE:COL: warning: MESSAGE [CODE]"), or as one JSON array.
// Exit status: 0 no error, 1 an error (or, with --werror, a warning), 2 a file that cannot be
// read or bad arguments, 3 an internal error.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "cli/command_line.h"
#include "editor/script_editor.h"
#include "engine/engine_bot.h"
#include "lint/lint.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "profile/profile_file.h"
#include "text/text.h"

namespace {

// Run hands this text to CommandLine as the help details. The exit statuses it lists are the ones
// Run (0, 1, 2) and main (3) return, so a change to either has to be repeated here.
constexpr const char* kDetails =
    "Each FILE is a script or a bot profile. A profile's script (Script=) is checked with the\n"
    "profile; a script alone is checked with the first profile beside it that names it, or\n"
    "with --profile. With a profile, lint also knows its active maps (Maps=): an effect that\n"
    "stays quiet off them is reported.\n"
    "\n"
    "Output:\n"
    "  FILE:LINE:COL: error|warning|note: MESSAGE [CODE]   one line per finding\n"
    "  with --format json, one array of objects with the same fields\n"
    "\n"
    "Exit status:\n"
    "  0  no error\n"
    "  1  an error (or, with --werror, a warning)\n"
    "  2  a file that cannot be read, or bad arguments\n"
    "  3  an internal error\n";

namespace fs = std::filesystem;

// ReadProfile builds a ScriptEditor, which takes a file dialog. This one answers every request
// with no file, so a command-line run never waits for a user.
class NoDialog : public wyrel::FileDialog {
 protected:
  std::optional<std::string> pick(const Request&) override { return std::nullopt; }
};

// One script to check and the profile it runs with, when there is one.
struct Check {
  // The path that is read, and also the file name shown in every finding. For a profile on the
  // command line it is the script found by ScriptOf, not the profile itself.
  std::string script;
  // Read by ReadProfile only when no --profile was given; otherwise the profile from the command
  // line wins over it.
  std::optional<std::string> profile;
};

// Found as the bot finds a file: without regard to letter case.
bool ReadFile(const std::string& path, std::string& out, std::string& why) {
  std::error_code ec;
  // The file counts as missing only when the exact path and the search of wyrel::files both fail.
  // The error_code form keeps a path that cannot be examined from throwing.
  if (!fs::exists(path, ec) && !wyrel::files::Exists(path)) {
    why = "no such file";
    return false;
  }
  return wyrel::files::ReadText(wyrel::files::ResolveExisting(path), out,
                                wyrel::files::kDefaultMaxReadBytes, &why);
}

// Goes by the last extension alone: "Bot.TWM" is a profile, "bot.twm.bak" is not. The content is
// never looked at.
bool IsProfile(const std::string& path) {
  return wyrel::text::ToLower(wyrel::files::Narrow(fs::path(path).extension())) == ".twm";
}

// What lint needs of a profile (its active maps, owners and the like), without its script:
// loading that would run it.
std::unique_ptr<wyrel::Bot> ReadProfile(const std::string& path, std::string& why) {
  std::string content;
  if (!ReadFile(path, content, why)) return nullptr;
  std::string keys;
  for (const std::string& line : wyrel::text::SplitFileLines(content)) {
    // Example: "Script=main.ws" is cut to "Script=", lowered and dropped, while "Scripts=1" gives
    // "scripts" and stays. A line shorter than seven characters is compared whole.
    if (wyrel::text::ToLower(line.substr(0, 7)) != "script=") keys += line + "\r\n";
  }
  auto bot = std::make_unique<wyrel::EngineBot>();
  // Log lines go to the error stream, so that standard output holds findings alone and the JSON
  // array stays parseable.
  bot->logSink = [](const std::string& m) { std::cerr << "wyrel-lint: " << m << '\n'; };
  // Declared before the editor that refers to it, so it is destroyed after it.
  NoDialog dialog;
  wyrel::ScriptEditor editor(dialog);
  wyrel::ReadProfileText(*bot, editor, keys);
  return bot;
}

// The script a profile names: from the current folder, as the bot reads it, or else from the
// profile's own folder, where --init puts it.
std::string ScriptOf(const std::string& profile, const std::string& named) {
  const fs::path script(named);
  // For "bots/a.twm" naming "a.ws" the order is "a.ws", then "bots/a.ws". When neither exists the
  // name comes back as written, and Run's error message then shows what the profile says.
  if (script.is_absolute() || wyrel::files::Exists(script)) return named;
  const fs::path beside = fs::path(profile).parent_path() / script;
  return wyrel::files::Exists(beside) ? wyrel::files::Narrow(beside) : named;
}

// The first profile (in name order) in the script's folder whose Script= names the script.
std::optional<std::string> ProfileBeside(const std::string& script) {
  fs::path folder = fs::path(script).parent_path();
  // A bare "a.ws" has an empty parent path, which cannot be opened as a folder.
  if (folder.empty()) folder = ".";
  std::vector<fs::path> profiles;
  std::error_code ec;
  // A folder that cannot be opened yields no entries. The script is then checked without a profile
  // instead of being reported as unreadable.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsProfile(wyrel::files::Narrow(it->path())) && it->is_regular_file(ec))
      profiles.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the same profile win on every run when several
  // name the script.
  std::sort(profiles.begin(), profiles.end());
  const std::string name = wyrel::files::FileNamePart(script);
  for (const auto& profile : profiles) {
    std::string content, why;
    if (!wyrel::files::ReadText(profile, content, wyrel::files::kDefaultMaxReadBytes, &why)) {
      continue;
    }
    const auto named = wyrel::ProfileValue(content, "Script");
    // Only the file name parts are compared, so the folder written in Script= plays no role in the
    // match.
    if (named && wyrel::text::EqualsIgnoreCase(wyrel::files::FileNamePart(*named), name)) {
      // Rebuilt from the script's own parent path rather than from the folder searched, so "a.ws"
      // gives "bot.twm" and not "./bot.twm".
      return wyrel::files::Narrow(fs::path(script).parent_path() / profile.filename());
    }
  }
  return std::nullopt;
}

// Parses the arguments, reads the --profile file once, then takes each FILE in turn: find its
// script, choose its profile, read and lint it. A FILE that fails is reported and skipped, and the
// others are still checked.
int Run(int argc, char** argv) {
  std::string profilePath, format = "text";
  bool werror = false;
  std::vector<std::string> files;
  wyrel::cli::CommandLine line({"wyrel-lint",
                                {"[--profile FILE.twm] [--format text|json] [--werror] FILE..."},
                                "Checks WyrelSpeak scripts without running them.",
                                kDetails});
  auto& app = line.app();
  app.add_option("--profile", profilePath,
                 "also check what depends on the bot profile (its active maps)")
      ->type_name("FILE.twm");
  app.add_option("--format", format, "compiler-style lines (the default) or one JSON array")
      ->type_name("text|json");
  app.add_flag("--werror", werror, "exit 1 on warnings too");
  app.add_option("FILE", files, "a script (.ws) or a bot profile (.twm)");
  if (const auto done = line.parse(argc, argv)) return *done;
  if (format != "text" && format != "json") return line.fail("--format is text or json");
  if (files.empty()) return line.fail("no script or profile given");

  wyrel::LintOptions options;
  // The profile given with --profile, read once for every script.
  std::unique_ptr<wyrel::Bot> given;
  // Read before any output, so that a bad --profile ends the run without leaving an opened JSON
  // array behind.
  if (!profilePath.empty()) {
    std::string why;
    given = ReadProfile(profilePath, why);
    if (!given) {
      std::cerr << "wyrel-lint: cannot read the profile " << profilePath << ": " << why << '\n';
      return 2;
    }
  }

  // All three last for the whole run: one bad file settles the exit status, and `first` places the
  // commas of a JSON array that spans all files.
  bool failed = false, unreadable = false, first = true;
  if (format == "json") std::cout << "[";
  for (const auto& file : files) {
    Check check{file, {}};
    // Owns the profile that options.profile points into, so it has to live until LintScript is
    // done with this file.
    std::unique_ptr<wyrel::Bot> profile;
    std::string why;
    if (IsProfile(file)) {
      std::string content;
      if (!ReadFile(file, content, why)) {
        std::cerr << "wyrel-lint: cannot read " << file << ": " << why << '\n';
        unreadable = true;
        continue;
      }
      const auto named = wyrel::ProfileValue(content, "Script");
      if (!named || named->empty()) {
        std::cerr << "wyrel-lint: " << file << ": the profile names no script (Script=)\n";
        unreadable = true;
        continue;
      }
      check.script = ScriptOf(file, *named);
      check.profile = file;
    } else if (!given) {
      check.profile = ProfileBeside(file);
      if (check.profile) {
        std::cerr << "wyrel-lint: " << file << ": checked with " << *check.profile
                  << ", the profile beside it that names it\n";
      }
    }
    if (given) {
      options.profile = &given->profile;
    } else if (check.profile) {
      profile = ReadProfile(*check.profile, why);
      if (!profile) {
        std::cerr << "wyrel-lint: cannot read the profile " << *check.profile << ": " << why
                  << '\n';
        unreadable = true;
        continue;
      }
      options.profile = &profile->profile;
    } else {
      // The options are reused from file to file; without this reset the pointer would still lead
      // to the previous file's destroyed profile.
      options.profile = nullptr;
    }
    std::string content;
    if (!ReadFile(check.script, content, why)) {
      std::cerr << "wyrel-lint: cannot read " << check.script << ": " << why << '\n';
      unreadable = true;
      continue;
    }
    for (const auto& d : wyrel::LintScript(wyrel::ScriptFromFile(content), options)) {
      if (d.severity == wyrel::Severity::Error) failed = true;
      if (d.severity == wyrel::Severity::Warning && werror) failed = true;
      if (format == "json") {
        std::cout << (first ? "\n  " : ",\n  ") << wyrel::DiagnosticJson(check.script, d);
        first = false;
      } else {
        std::cout << wyrel::DiagnosticLine(check.script, d) << '\n';
      }
    }
  }
  // Without findings the output is "[]"; with one or more, the closing bracket stands on its own
  // line.
  if (format == "json") std::cout << (first ? "]\n" : "\n]\n");
  // Status 2 outranks 1: a run with an unreadable file returns 2 even when another file had
  // errors.
  if (unreadable) return 2;
  return failed ? 1 : 0;
}

}  // namespace

// Both handlers fall through to the final return, so an exception gives status 3 and is not
// mistaken for a lint result.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "wyrel-lint: internal error: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "wyrel-lint: internal error\n";
  }
  return 3;
}
