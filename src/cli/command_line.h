// One command-line convention for every program of the project: "--opt value" and
// "--opt=value", a complete --help (options, output lines, exit status) that help2man turns
// into the manual page, --version, and mistakes reported as "PROGRAM: error: ..." with one
// line that points to --help rather than the whole help.
#pragma once

#include <CLI/CLI.hpp>

#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace wyrel::cli {

// The exit code of a command line that cannot be used.
inline constexpr int kExitUsage = 2;

struct Program {
  // As the user types it: "wyrel-lint".
  std::string name;
  // The synopsis lines after the name, one per way of calling the program.
  std::vector<std::string> usage;
  // One sentence: what the program does (the manual page's NAME line).
  std::string summary;
  // Paragraphs after the options: the output lines, the exit status and the like, each with a
  // heading that ends in ':' (help2man makes every one a section of the page).
  std::string details;
};

class CommandLine {
 public:
  explicit CommandLine(Program program);

  // The options are declared on the CLI11 app; its names and texts are what --help shows.
  CLI::App& app() { return app_; }

  // An option whose value may only follow an '=' ("--explain" or "--explain=12"), so that
  // the next argument stays an argument. `shown` is what follows the name in the help:
  // "[=LINE|=0:N]".
  CLI::Option* addOptionalValue(const std::string& name, std::optional<std::string>& value,
                                const std::string& shown, const std::string& description);

  // Parses the arguments (without the program's own name). nullopt: the run goes on.
  // Otherwise the run is over with that exit code: 0 after --help or --version, written to
  // `out`; kExitUsage after a mistake, written to `err`.
  std::optional<int> parse(std::vector<std::string> arguments);
  std::optional<int> parse(int argc, const char* const* argv);

  // A mistake found once the options are read (a value out of range, two options that
  // exclude each other), told as parse() tells its own. Returns kExitUsage.
  int fail(const std::string& message) const;

  std::string help() const;
  // "wyrel-lint (Tesrin Wyrel) 0.9.23", the first line help2man reads.
  std::string version() const;

  std::ostream* out;
  std::ostream* err;
  // In front of every error line: "<3>" when stderr is the journal.
  std::string errorPrefix;

 private:
  std::string optionLines() const;
  std::string unexpected(const std::vector<std::string>& extras) const;
  std::string explain(const CLI::ParseError& e) const;

  struct OptionalValue {
    CLI::Option* option = nullptr;
    std::string text;
    std::optional<std::string>* target = nullptr;
  };

  Program program_;
  CLI::App app_;
  // A deque: the options hold on to their texts.
  std::deque<OptionalValue> optionals_;
};

}  // namespace wyrel::cli
