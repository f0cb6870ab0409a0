/*
 * Wraps a CLI11 app so that programs share one style of help, version and error output. The
 * constructor binds the app to the Program texts, and callers then declare their options on it.
 * parse() hands the arguments to CLI11, turns its exceptions into text on `out` or `err` plus an
 * exit code, and fills the optional values only once nothing was found wrong. Help text is built
 * here from the app's options, with Fill wrapping it and optionLines laying out the two columns.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <iostream>

#include "bot/version.h"

namespace wyrel::cli {

namespace {

// Names of up to 24 columns share a line with their description, as two blanks have to fit before
// this column.
constexpr std::size_t kDescriptionColumn = 26;
constexpr std::size_t kWidth = 79;

// Words of `text` filled into lines of at most kWidth columns, every line after the first
// indented to `indent`.
std::string Fill(const std::string& text, std::size_t first, std::size_t indent) {
  // A bracketed group ("[--folder DIR]") is one word: a synopsis never breaks inside one.
  std::vector<std::string> words(1);
  // Brackets in the text have to balance: words are split at depth 0 only.
  int depth = 0;
  for (const char c : text) {
    if (c == ' ' && depth == 0) {
      // A run of blanks makes one break. A trailing blank leaves an empty last word, which the
      // loop below skips.
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    words.back() += c;
  }
  std::string out;
  // The caller has already written `first` columns of this line; they count toward the width but
  // are not part of the result.
  std::size_t column = first;
  bool lineStart = true;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    // The 1 is the blank before the word: at column 70 a word of 8 still fits (79) and one of 9
    // wraps. A word too long for any line is kept whole on a line of its own.
    if (!lineStart && column + 1 + word.size() > kWidth) {
      out += '\n' + std::string(indent, ' ');
      column = indent;
      lineStart = true;
    }
    if (!lineStart) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineStart = false;
  }
  return out;
}

// Levenshtein distance in a single row: after round i, row[j] is the cost of turning the first i
// characters of `a` into the first j of `b`. "--hlep" against "--help" gives 2, as a swap counts
// as two replacements.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten: it is the diagonal neighbour of the next column.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// app_ is built from program_, so program_ has to stay declared before it in the class. The
// formatter keeps `this`, which ties the object to its address.
CommandLine::CommandLine(Program program)
    : out(&std::cout),
      err(&std::cerr),
      program_(std::move(program)),
      app_(program_.summary, program_.name) {
  app_.set_help_flag("-h,--help", "show this help and exit");
  app_.set_version_flag("--version", version(), "show the version and exit");
  // "--a=1 --a=2": the last one counts, as a person retyping an option expects.
  app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Reported here, in the order typed, rather than as CLI11 lists them.
  app_.allow_extras();
  // Makes CLI11's own help request give the same text as help().
  app_.formatter_fn([this](const CLI::App*, std::string, CLI::AppFormatMode) { return help(); });
}

// Keeps the address of `value`, which therefore has to outlive parse(); nothing is written to it
// before then.
CLI::Option* CommandLine::addOptionalValue(const std::string& name,
                                           std::optional<std::string>& value,
                                           const std::string& shown,
                                           const std::string& description) {
  // A flag in CLI11 takes a value only after '='; "{}" keeps the bare flag's value empty.
  auto& optional = optionals_.emplace_back();
  optional.target = &value;
  optional.option = app_.add_flag(name + "{}", optional.text, description);
  optional.option->type_name(shown);
  return optional.option;
}

std::string CommandLine::optionLines() const {
  // The program's own options first, --help and --version after them.
  std::vector<const CLI::Option*> options = app_.get_options();
  // The stable form keeps the declared order within both groups.
  std::stable_partition(options.begin(), options.end(), [this](const CLI::Option* o) {
    return o != app_.get_help_ptr() && o != app_.get_version_ptr();
  });
  std::string out;
  for (const CLI::Option* option : options) {
    if (option->get_positional()) continue;
    std::string names;
    for (const auto& s : option->get_snames()) names += (names.empty() ? "-" : ", -") + s;
    for (const auto& l : option->get_lnames()) names += (names.empty() ? "--" : ", --") + l;
    std::string shown = option->get_type_name();
    // A plain flag takes no value, so its type name is dropped. The bracketed text set by
    // addOptionalValue survives and is joined to the name without a blank.
    if (option->get_type_size() == 0 && (shown.empty() || shown[0] != '[')) shown.clear();
    if (!shown.empty() && shown[0] != '[') shown = ' ' + shown;
    std::string line = "  " + names + shown;
    // "  --explain[=LINE|=0:N]" is 23 wide and gets 3 blanks; from 25 on the description starts on
    // the next line.
    if (line.size() + 2 > kDescriptionColumn) {
      line += '\n' + std::string(kDescriptionColumn, ' ');
    } else {
      line += std::string(kDescriptionColumn - line.size(), ' ');
    }
    out += line + Fill(option->get_description(), kDescriptionColumn, kDescriptionColumn) + '\n';
  }
  return out;
}

std::string CommandLine::help() const {
  std::string text;
  for (std::size_t i = 0; i < program_.usage.size(); ++i) {
    // Both heads are 7 wide, so the synopses line up; for "wyrel-lint" wrapped lines are indented
    // by 18.
    const std::string head = (i == 0 ? "Usage: " : "   or: ") + program_.name + ' ';
    text += head + Fill(program_.usage[i], head.size(), head.size()) + '\n';
  }
  text += Fill(program_.summary, 0, 0) + "\n\nOptions:\n" + optionLines();
  if (!program_.details.empty()) text += '\n' + program_.details;
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

std::string CommandLine::version() const {
  return program_.name + " (" + kProductName + ") " + kVersionText;
}

// `extras` must not be empty, since without an option its first element is named.
std::string CommandLine::unexpected(const std::vector<std::string>& extras) const {
  // An unknown option is the likelier mistake than one argument too many.
  const auto option = std::find_if(extras.begin(), extras.end(), [](const std::string& a) {
    // A lone "-" counts as an argument, not as an option.
    return a.size() > 1 && a[0] == '-';
  });
  if (option == extras.end()) return "unexpected argument " + extras.front();
  // The value is cut off so that its length does not add to the distance.
  const std::string typed = option->substr(0, option->find('='));
  std::string best;
  // With the strict comparison below, only names at most two edits away are suggested, and the
  // first one wins a tie.
  std::size_t bestDistance = 3;
  for (const CLI::Option* known : app_.get_options()) {
    for (const auto& l : known->get_lnames()) {
      const std::size_t d = EditDistance(typed, "--" + l);
      if (d < bestDistance) {
        bestDistance = d;
        best = "--" + l;
      }
    }
  }
  return "unknown option " + *option + (best.empty() ? "" : " (did you mean " + best + "?)");
}

// Relies on the wording of CLI11's messages; a text that matches none of the cases is passed on
// unchanged.
std::string CommandLine::explain(const CLI::ParseError& e) const {
  const std::string what = e.what();
  // CLI11 names the kind of mistake; the user wants the argument and what to type instead.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    // "--profile: 1 required FILE.twm missing"
    const auto colon = what.find(':');
    if (what.find("missing") != std::string::npos && colon != std::string::npos) {
      return what.substr(0, colon) + " needs a value";
    }
    if (what.find("not allowed") != std::string::npos && colon != std::string::npos) {
      return what.substr(0, colon) + " takes no value";
    }
  }
  if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
    // "--profile is required"
    std::string text = what;
    if (!text.empty())
      text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
  }
  return what;
}

std::optional<int> CommandLine::parse(std::vector<std::string> arguments) {
  // CLI11 takes them last first.
  std::reverse(arguments.begin(), arguments.end());
  // The help and version exceptions derive from ParseError, so their handlers have to come before
  // the general one.
  try {
    app_.parse(arguments);
  } catch (const CLI::CallForHelp&) {
    *out << help() << std::flush;
    return 0;
  } catch (const CLI::CallForVersion&) {
    *out << version() << '\n' << std::flush;
    return 0;
  } catch (const CLI::ParseError& e) {
    return fail(explain(e));
  }
  // Checked before the optional values are handed out, so that a mistake leaves the targets
  // untouched.
  if (const auto extras = app_.remaining(); !extras.empty()) return fail(unexpected(extras));
  for (auto& optional : optionals_) {
    // A bare flag sets its target to a present but empty text; an option that was not given leaves
    // the target as it was.
    if (optional.option->count() > 0) *optional.target = optional.text;
  }
  return std::nullopt;
}

std::optional<int> CommandLine::parse(int argc, const char* const* argv) {
  // An argc of 0 gives an empty range instead of skipping a name that is not there.
  return parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

int CommandLine::fail(const std::string& message) const {
  *err << errorPrefix << program_.name << ": error: " << message << '\n'
       << errorPrefix << "Try '" << program_.name << " --help' for the options.\n"
       << std::flush;
  return kExitUsage;
}

}  // namespace wyrel::cli
