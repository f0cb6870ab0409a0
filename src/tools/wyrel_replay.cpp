// wyrel-replay [--folder DIR] [--seed N] [--trace] [--explain[=LINE|=0:N]] [--script FILE.ws]
//              [--expect] TRANSCRIPT
// wyrel-replay --anonymize TRANSCRIPT
//
// Runs the engine against a transcript and writes what it did, one line per item:
//   S: LINE        a line sent to the server (a login's password shown as ********)
//   C: LINE        a line sent to the game client
//   console: LINE  a console line
//   box: TITLE: TEXT  a message box (questions are answered No)
//   closed         the bot closed the server connection itself
//   trace: ...     with --trace: the events the session raises, conditions asked, effects
//                  run (with the event they ran for), programs started and ended
//   explain: ...   with --explain: each event the runner was asked for, the triggers whose
//                  cause matched, every condition's verdict, every effect and what it sent
// With --expect the output is compared with the "# expect" lines a recording wrote, and a
// unified diff of the differences is printed instead.
// Exit status: 0 done (with --expect: no difference), 1 a step could not be carried out (with
// --expect: a difference), 2 bad arguments or transcript, 3 an internal error.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include <sstream>
#include <vector>

#include "anonymize.h"
#include "cli/command_line.h"
#include "line_diff.h"
#include "net/session_recorder.h"
#include "platform/files.h"
#include "transcript.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDetails =
    "Output, one line per item:\n"
    "  S: LINE           a line sent to the server (a login's password shown as ********)\n"
    "  C: LINE           a line sent to the game client\n"
    "  console: LINE     a console line\n"
    "  box: TITLE: TEXT  a message box (questions are answered No)\n"
    "  closed            the bot closed the server connection itself\n"
    "  trace: ...        with --trace: the events the session raises, conditions asked,\n"
    "                    effects run (with the event they ran for), programs started, ended\n"
    "  explain: ...      with --explain: each event, the triggers whose cause matched,\n"
    "                    every condition's verdict, every effect and what it sent or why not\n"
    "With --expect, a unified diff of the recorded and the replayed lines instead, or a line\n"
    "that says there is no difference.\n"
    "\n"
    "Transcript lines, one command each (the argument is the rest after the first blank):\n"
    "  # ...                comment; empty lines are ignored too\n"
    "  profile KEY=VALUE    a [General] line of the bot profile (Owners=, ConnectClient=, ...)\n"
    "  ignore NAME          adds NAME to the ignore list\n"
    "  file NAME            the lines up to \"end\" become the file NAME in the program folder\n"
    "  script               the lines up to \"end\" become the running script; event 1 runs\n"
    "  client               a game client is attached (while the bot listens for one, as a\n"
    "                       connection request)\n"
    "  connect              the server connection opens\n"
    "  < TEXT               the server sends TEXT and a line feed\n"
    "  > TEXT               the game client sends TEXT and a line feed\n"
    "  << BYTES             the server sends BYTES as they are (escapes \\n \\r \\t \\\\ \\xHH)\n"
    "  >> BYTES             the game client sends BYTES as they are\n"
    "  <+ TEXT, <<+ BYTES, >+ TEXT, >>+ BYTES\n"
    "                       as above, in the same reception as the line step before\n"
    "  tick [N]             the script timer ticks N times (default 1)\n"
    "  move [N]             the move timer ticks N times, each while it is enabled\n"
    "  close                the server closes the connection (while it is open)\n"
    "  client-close         the game client closes its connection (while it is open)\n"
    "  error server|client NUMBER CODE SOURCE DESCRIPTION   a socket reports an error\n"
    "  menu connect|disconnect|standalone                   the menu item is chosen\n"
    "  random NUMBER        the step before drew NUMBER (in [0, 1)) from the random source;\n"
    "                       several such lines give its draws in order\n"
    "A line in a file or script block that reads \"end\" is written \"\\end\" (one more\n"
    "backslash in front of backslashes and \"end\"). The clock shows 01/01/26 12:00:00 PM.\n"
    "\n"
    "Exit status:\n"
    "  0  done (with --expect: no difference)\n"
    "  1  a step could not be carried out (with --expect: a difference)\n"
    "  2  bad arguments or transcript\n"
    "  3  an internal error\n";

bool ReadSeed(const std::string& s, std::uint32_t& seed) {
  if (s.empty() || s.size() > 10) return false;
  unsigned long long v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 0xFFFFFFFFULL) return false;
  seed = static_cast<std::uint32_t>(v);
  return true;
}

// A fresh folder below the system's temporary folder, removed again on the way out.
class TemporaryFolder {
 public:
  bool make() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return false;
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
      const fs::path p = base / ("wyrel-replay-" + std::to_string(rd()));
      if (fs::create_directory(p, ec) && !ec) {
        path_ = p;
        return true;
      }
    }
    return false;
  }
  ~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

int Run(int argc, char** argv) {
  wyrel::replay::ReplayOptions options;
  std::string folder, transcriptPath, scriptPath, seed;
  std::optional<std::string> explain;
  bool expect = false, anonymize = false;
  wyrel::cli::CommandLine line(
      {"wyrel-replay",
       {"[--folder DIR] [--seed N] [--trace] [--explain[=LINE|=0:N]] [--script FILE.ws] "
        "[--expect] TRANSCRIPT",
        "--anonymize TRANSCRIPT"},
       "Runs the bot's engine against a transcript of server lines instead of a network.",
       kDetails});
  auto& app = line.app();
  app.add_option("--folder", folder,
                 "the program folder (settings.ini, data files); without it a fresh temporary "
                 "folder, removed afterwards")
      ->type_name("DIR");
  app.add_option("--seed", seed,
                 "where the random numbers start, 0 to 4294967295 (without it, a fixed state)")
      ->type_name("N");
  app.add_flag("--trace", options.trace,
               "also write trace: lines (events, conditions, effects, programs)");
  line.addOptionalValue("--explain", explain, "[=LINE|=0:N]",
                        "also write explain: lines, what the runner made of every event; =LINE "
                        "keeps the trigger with that script line, =0:N the triggers of cause "
                        "(0:N)");
  app.add_option("--script", scriptPath, "every script of the transcript is replaced by this one")
      ->type_name("FILE.ws");
  app.add_flag("--expect", expect,
               "compare what the bot sends and shows with what a recording wrote (its "
               "\"# expect\" lines) and print a unified diff; exit 1 when they differ");
  app.add_flag("--anonymize", anonymize,
               "write the transcript with every player name but the bot's own and the "
               "owners' replaced by a stable pseudonym");
  app.add_option("TRANSCRIPT", transcriptPath, "the transcript to replay");
  if (const auto done = line.parse(argc, argv)) return *done;
  if (explain) {
    options.explain = wyrel::ParseExplainFilter(*explain);
    if (!options.explain) return line.fail("--explain= takes a script line or a cause such as 0:3");
  }
  if (!seed.empty()) {
    std::uint32_t value = 0;
    if (!ReadSeed(seed, value)) return line.fail("--seed needs a number from 0 to 4294967295");
    options.seed = value;
  }
  if (transcriptPath.empty()) return line.fail("no transcript given");

  std::string text;
  std::string why;
  // A recording may grow to its size limit (at most 1 GiB) and is replayed whole.
  constexpr std::uintmax_t kMaxTranscriptBytes = 1024ULL * 1024 * 1024;
  if (!wyrel::files::ReadText(transcriptPath, text, kMaxTranscriptBytes, &why)) {
    std::cerr << "wyrel-replay: cannot read " << transcriptPath << ": " << why << '\n';
    return 2;
  }
  wyrel::replay::SyntaxError error;
  auto steps = wyrel::replay::ParseTranscript(text, error);
  if (!steps) {
    std::cerr << "wyrel-replay: " << transcriptPath << ":" << error.line << ": " << error.message
              << '\n';
    return 2;
  }
  if (anonymize) {
    std::cout << wyrel::replay::Anonymize(text);
    return std::cout.flush() ? 0 : 1;
  }
  if (!scriptPath.empty()) {
    std::string script;
    if (!wyrel::files::ReadText(scriptPath, script, wyrel::files::kDefaultMaxReadBytes, &why)) {
      std::cerr << "wyrel-replay: cannot read the script " << scriptPath << ": " << why << '\n';
      return 2;
    }
    wyrel::replay::ReplaceScript(*steps, script);
  }
  std::vector<std::string> recorded;
  if (expect) {
    recorded = wyrel::replay::RecordedOutput(text);
    if (recorded.empty()) {
      std::cerr << "wyrel-replay: " << transcriptPath
                << " holds no recorded output (\"# expect\" lines) to compare with\n";
      return 2;
    }
  }

  TemporaryFolder temporary;
  std::error_code ec;
  if (folder.empty()) {
    if (!temporary.make()) {
      std::cerr << "wyrel-replay: cannot make a temporary program folder\n";
      return 1;
    }
    options.folder = temporary.path();
  } else {
    options.folder = fs::absolute(folder, ec);
    if (ec || !fs::is_directory(options.folder)) {
      std::cerr << "wyrel-replay: " << folder
                << (fs::exists(options.folder, ec) ? " given with --folder is not a folder\n"
                                                   : " given with --folder does not exist\n");
      return 2;
    }
  }
  const fs::path previous = fs::current_path(ec);
  fs::current_path(options.folder, ec);
  if (ec) {
    std::cerr << "wyrel-replay: cannot enter the folder " << wyrel::files::Narrow(options.folder)
              << '\n';
    return 1;
  }

  std::ostringstream replayed;
  const bool ok =
      wyrel::replay::RunTranscript(*steps, options, expect ? replayed : std::cout, std::cerr);
  if (!previous.empty()) fs::current_path(previous, ec);
  if (!expect) return ok ? 0 : 1;

  // Trace lines are the replay's own commentary, never part of a recording.
  std::vector<std::string> now;
  std::istringstream lines(replayed.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("trace: ", 0) != 0) now.push_back(wyrel::record::Visible(line));
  }
  const std::string diff = wyrel::replay::UnifiedDiff(
      recorded, now, transcriptPath + " (recorded)",
      transcriptPath + (scriptPath.empty() ? "" : " with " + scriptPath) + " (replayed)");
  if (diff.empty()) {
    std::cout << "wyrel-replay: no difference: the bot sends and shows the " << now.size()
              << " recorded lines\n";
    return ok ? 0 : 1;
  }
  std::cout << diff;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The temporary folder is removed and the working folder restored on the way out, also
  // after a failure nobody expected.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "wyrel-replay: internal error: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "wyrel-replay: internal error\n";
  }
  return 3;
}
