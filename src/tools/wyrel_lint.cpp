// wyrel-lint [--profile FILE.twm] [--format text|json] [--werror] FILE.ws...
//
// Checks WyrelSpeak scripts without running them and writes what it finds, in the form
// compilers write ("FILE:LINE:COL: warning: MESSAGE [CODE]"), or as one JSON array.
// Exit status: 0 no error, 1 an error (or, with --werror, a warning), 2 a file that cannot be
// read or bad arguments, 3 an internal error.
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "cli/command_line.h"
#include "editor/script_editor.h"
#include "lint/lint.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "profile/profile_file.h"

namespace {

constexpr const char* kDetails =
    "Output:\n"
    "  FILE:LINE:COL: error|warning|note: MESSAGE [CODE]   one line per finding\n"
    "  with --format json, one array of objects with the same fields\n"
    "\n"
    "Exit status:\n"
    "  0  no error\n"
    "  1  an error (or, with --werror, a warning)\n"
    "  2  a file that cannot be read, or bad arguments\n"
    "  3  an internal error\n";

class NoDialog : public wyrel::clsCD {
 protected:
  std::optional<std::string> pick(const Request&) override { return std::nullopt; }
};

bool ReadFile(const std::string& path, std::string& out) {
  if (!wyrel::files::Exists(path)) return false;
  return wyrel::files::ReadBytes(wyrel::files::ResolveExisting(path), out);
}

int Run(int argc, char** argv) {
  std::string profilePath, format = "text";
  bool werror = false;
  std::vector<std::string> scripts;
  wyrel::cli::CommandLine line({"wyrel-lint",
                                {"[--profile FILE.twm] [--format text|json] [--werror] FILE.ws..."},
                                "Checks WyrelSpeak scripts without running them.",
                                kDetails});
  auto& app = line.app();
  app.add_option("--profile", profilePath,
                 "also check what depends on the bot profile (its active maps)")
      ->type_name("FILE.twm");
  app.add_option("--format", format, "compiler-style lines (the default) or one JSON array")
      ->type_name("text|json");
  app.add_flag("--werror", werror, "exit 1 on warnings too");
  app.add_option("FILE", scripts, "a script (.ws)");
  if (const auto done = line.parse(argc, argv)) return *done;
  if (format != "text" && format != "json") return line.fail("--format is text or json");
  if (scripts.empty()) return line.fail("no script file given");

  wyrel::Bot bot;
  bot.logSink = [](const std::string& m) { std::cerr << "wyrel-lint: " << m << '\n'; };
  wyrel::LintOptions options;
  if (!profilePath.empty()) {
    std::string content;
    if (!ReadFile(profilePath, content)) {
      std::cerr << "wyrel-lint: cannot read the profile " << profilePath << '\n';
      return 2;
    }
    NoDialog dialog;
    wyrel::ScriptEditor editor(dialog);
    wyrel::ReadProfileText(bot, editor, content);
    options.profile = &bot.profile;
  }

  bool failed = false, unreadable = false, first = true;
  if (format == "json") std::cout << "[";
  for (const auto& path : scripts) {
    std::string content;
    if (!ReadFile(path, content)) {
      std::cerr << "wyrel-lint: cannot read " << path << '\n';
      unreadable = true;
      continue;
    }
    for (const auto& d : wyrel::LintScript(wyrel::ScriptFromFile(content), options)) {
      if (d.severity == wyrel::Severity::Error) failed = true;
      if (d.severity == wyrel::Severity::Warning && werror) failed = true;
      if (format == "json") {
        std::cout << (first ? "\n  " : ",\n  ") << wyrel::DiagnosticJson(path, d);
        first = false;
      } else {
        std::cout << wyrel::DiagnosticLine(path, d) << '\n';
      }
    }
  }
  if (format == "json") std::cout << (first ? "]\n" : "\n]\n");
  if (unreadable) return 2;
  return failed ? 1 : 0;
}

}  // namespace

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
