/*
 * Reads a transcript into checked steps and plays them against a bot whose sockets, shell, clock,
 * random source and processes are doubles. ParseTranscript does the checking, including unescaping
 * raw bytes and bounding timer counts, and RunTranscript relies on it. The runner first joins a
 * step with the random numbers and continued receptions after it, then calls the engine as a
 * socket event, timer or menu choice would. Output reaches the stream as lines in the order the
 * engine causes them. RecordedOutput and ReplaceScript work beside this, on the text and on the
 * parsed steps.
 */
#include "transcript.h"

#include <charconv>
#include <cmath>
#include <deque>

#include "bot/bot.h"
#include "editor/script_editor.h"
#include "engine/engine_bot.h"
#include "net/session.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "profile/profile_file.h"
#include "replay_doubles.h"
#include "script/events.h"
#include "text/escapes.h"
#include "text/text.h"

#if __has_include("effects/walker.h")
#include "effects/walker.h"
#include "net/connect.h"
#include "script/match_cause.h"
#include "script/run_script.h"
// Used twice: the parser refuses "move" when this is 0, and the runner then leaves out the call to
// OnMoveTimer.
#define WYREL_REPLAY_HAS_MOVE_TIMER 1
#else
#define WYREL_REPLAY_HAS_MOVE_TIMER 0
#endif

namespace wyrel::replay {

namespace {

namespace fs = std::filesystem;

constexpr long kMaxCount = 1000000;

// Reads an optional minus sign and decimal digits, with nothing before or after them. `value` is
// written only on success, so a caller's default survives a failure. "-" alone, "+5" and "5 " are
// refused.
bool ReadWhole(const std::string& s, long long min, long long max, long long& value) {
  if (s.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (s[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!text::IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    // Tested after every digit, so v is at most 10^12 before the next multiplication by ten and
    // cannot overflow a long long, however many digits follow.
    if (v > 1000000000000LL) return false;
  }
  if (negative) v = -v;
  if (v < min || v > max) return false;
  value = v;
  return true;
}

// A file of the transcript stays inside the program folder.
bool SafeFileName(const std::string& name) {
  if (name.empty()) return false;
  const fs::path p(name);
  if (p.has_root_path() || p.is_absolute()) return false;
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

// Splits at LF and takes one CR off the end of a line, so both line endings parse alike. A final
// LF adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string> SplitTranscriptLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto lf = text.find('\n', pos);
    std::string line = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (lf == std::string::npos) break;
    pos = lf + 1;
  }
  return lines;
}

// The words of an "error" step: socket, number, code, source, description.
struct ErrorStep {
  bool server = true;
  int number = 0;
  long code = 0;
  std::string source, description;
};

// Exactly one blank ends each of the first four words, and the rest is the description, blanks
// included. "client 5 0 src no route" gives number 5, code 0, source "src" and description "no
// route". The description may be empty, but the blank before it must be there; two blanks in a row
// make an empty word, which fails as a side, number or source.
bool ReadErrorStep(const std::string& argument, ErrorStep& e) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    const auto blank = argument.find(' ', pos);
    if (blank == std::string::npos) return false;
    words.push_back(argument.substr(pos, blank - pos));
    pos = blank + 1;
  }
  e.description = argument.substr(pos);
  if (words[0] != "server" && words[0] != "client") return false;
  e.server = words[0] == "server";
  long long number = 0, code = 0;
  if (!ReadWhole(words[1], -2147483647LL, 2147483647LL, number)) return false;
  if (!ReadWhole(words[2], -2147483647LL, 2147483647LL, code)) return false;
  e.number = static_cast<int>(number);
  e.code = static_cast<long>(code);
  e.source = words[3];
  return !e.source.empty();
}

// A step whose command is not listed here is refused by the parser. A new command needs an entry
// here, a check in ParseTranscript and a branch in RunTranscript; without its own check it falls
// under the rule that it takes no argument.
const char* const kCommands[] = {"profile", "ignore", "file",         "script", "client", "connect",
                                 "<",       ">",      "tick",         "move",   "close",  "<<",
                                 ">>",      "error",  "client-close", "menu",   "random", "<+",
                                 ">+",      "<<+",    ">>+"};

// Which socket a line step arrives on ('<' the server, '>' the client, 0 none) and whether it
// continues the reception of the line step before it.
char LineSide(const std::string& c) {
  if (c == "<" || c == "<<" || c == "<+" || c == "<<+") return '<';
  if (c == ">" || c == ">>" || c == ">+" || c == ">>+") return '>';
  return 0;
}

bool Continues(const std::string& c) {
  return !c.empty() && c.back() == '+';
}

// The bytes a line step delivers.
std::string Delivered(const Step& step) {
  const bool raw = step.command.size() >= 2 && step.command[1] == step.command[0];
  return raw ? step.argument : step.argument + "\n";
}

// A block line of backslashes and "end" stands for itself with one backslash less, so that a
// file or script can hold a line that reads "end".
std::string BlockLine(const std::string& line) {
  const auto text = line.find_first_not_of('\\');
  if (text == 0 || text == std::string::npos || line.compare(text, std::string::npos, "end") != 0) {
    return line;
  }
  return line.substr(1);
}

bool ReadFraction(const std::string& s, double& value) {
  const char* first = s.data();
  const char* last = first + s.size();
  const auto result = std::from_chars(first, last, value);
  // The whole text must be used up, so "0.25x" fails. from_chars also accepts "inf" and "nan",
  // which the last test keeps out.
  return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

}  // namespace

// Stops at the first bad line, filling `error` with its number, counted from 1, and returning
// nothing; no partial list is handed out. Empty lines and lines starting with '#' are skipped,
// except inside a block, where they belong to the file or script.
std::optional<std::vector<Step>> ParseTranscript(const std::string& text, SyntaxError& error) {
  const std::vector<std::string> lines = SplitTranscriptLines(text);
  std::vector<Step> steps;
  auto fail = [&](int line, std::string message) {
    error = {line, std::move(message)};
    return std::nullopt;
  };
  // Each tick runs the script: one count is bounded, and so is their sum.
  long long timerSteps = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& raw = lines[i];
    const int number = static_cast<int>(i + 1);
    if (raw.empty() || raw[0] == '#') continue;
    Step step;
    step.line = number;
    const auto blank = raw.find(' ');
    step.command = raw.substr(0, blank);
    // Only the first blank separates, so further blanks belong to the argument: "<  x" delivers a
    // line that begins with a blank.
    step.argument = blank == std::string::npos ? "" : raw.substr(blank + 1);
    bool known = false;
    for (const char* c : kCommands) known = known || step.command == c;
    if (!known) return fail(number, "unknown command \"" + step.command + "\"");

    const std::string& c = step.command;
    const std::string& a = step.argument;
    if (c == "profile") {
      if (a.find('=') == std::string::npos) return fail(number, "profile needs KEY=VALUE");
    } else if (c == "ignore") {
      if (a.empty()) return fail(number, "ignore needs a name");
    } else if (c == "file" || c == "script") {
      if (c == "file" && !SafeFileName(a)) {
        return fail(number, "file needs a relative name inside the program folder");
      }
      if (c == "script" && !a.empty()) return fail(number, "script takes no argument");
      std::size_t j = i + 1;
      while (j < lines.size() && lines[j] != "end") step.block.push_back(BlockLine(lines[j++]));
      // A missing "end" is reported at the line that opened the block, not at the end of the
      // transcript.
      if (j == lines.size()) return fail(number, c + " without a closing \"end\" line");
      // The index is left on the "end" line, and the loop's own increment moves past it.
      i = j;
    } else if (c == "tick" || c == "move") {
      // A tick or move without a number counts as one; 0 is allowed and does nothing.
      long long n = 1;
      if (!a.empty() && !ReadWhole(a, 0, kMaxCount, n)) {
        return fail(number,
                    c + " count must be a whole number from 0 to " + text::Decimal(kMaxCount));
      }
      step.count = static_cast<long>(n);
      timerSteps += n;
      // The sum covers both commands: "tick 600000" followed by "move 500000" fails at the second
      // line, although each count alone is within the limit.
      if (timerSteps > kMaxCount) {
        return fail(number, "tick and move counts add up to more than " + text::Decimal(kMaxCount) +
                                " in one transcript");
      }
      if (c == "move" && !WYREL_REPLAY_HAS_MOVE_TIMER) {
        return fail(number, "move timer not available");
      }
    } else if (c == "random") {
      if (!ReadFraction(a, step.value)) return fail(number, "random needs a number such as 0.25");
    } else if (c == "<<" || c == ">>" || c == "<<+" || c == ">>+") {
      std::string bytes, problem;
      if (!text::UnescapeBytes(a, bytes, problem)) return fail(number, problem);
      // From here on the argument holds the real bytes, which may include LF or NUL. Unescaping
      // them again when the step runs would corrupt them.
      step.argument = bytes;
    } else if (c == "error") {
      // The words are read here only to check them. The step keeps its text, and RunTranscript
      // reads it again.
      ErrorStep e;
      if (!ReadErrorStep(a, e)) {
        return fail(number, "error needs: server|client NUMBER CODE SOURCE DESCRIPTION");
      }
    } else if (c == "menu") {
      if (a != "connect" && a != "disconnect" && a != "standalone") {
        return fail(number, "menu needs connect, disconnect or standalone");
      }
    } else if (!a.empty() && LineSide(c) == 0) {
      // Reached by connect, client, close and client-close, which stand alone. The text line
      // commands also get here, but their argument is free.
      return fail(number, c + " takes no argument");
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

namespace {

// The replay has no file dialogs: a flow that would show one sees it cancelled.
class NoDialog : public FileDialog {
 protected:
  std::optional<std::string> pick(const Request&) override { return std::nullopt; }
};

// A [General] key line, read by the profile reader itself. The transcript's own ignore
// entries stay: the reader would replace the list by the file's.
void ReadProfileLine(Bot& bot, ScriptEditor& editor, const std::string& line) {
  std::vector<std::string> ignores = bot.profile.ignores;
  ReadProfileText(bot, editor, line);
  bot.profile.ignores = std::move(ignores);
}

}  // namespace

bool UnescapeBytes(const std::string& escaped, std::string& bytes, std::string& problem) {
  return text::UnescapeBytes(escaped, bytes, problem);
}

std::vector<std::string> RecordedOutput(const std::string& text) {
  std::vector<std::string> out;
  const std::string mark = "# expect ";
  // These lines start with '#', so ParseTranscript skips them as comments and a transcript can
  // carry its own expected output. "# expect S: hi" yields "S: hi".
  for (const auto& line : SplitTranscriptLines(text)) {
    if (line.compare(0, mark.size(), mark) == 0) out.push_back(line.substr(mark.size()));
  }
  return out;
}

// Every script step gets the same new text. The lines come from a script file and not from a
// transcript block, so they do not pass through BlockLine, and a line "\end" keeps its backslash.
void ReplaceScript(std::vector<Step>& steps, const std::string& scriptFileText) {
  const std::vector<std::string> lines = text::SplitFileLines(scriptFileText);
  for (Step& step : steps) {
    if (step.command == "script") step.block = lines;
  }
}

// Expects steps that ParseTranscript accepted, since arguments are not checked again. The result
// is false only when a "file" step could not be written; the replay goes on after that, so the
// remaining output still appears.
bool RunTranscript(const std::vector<Step>& steps, const ReplayOptions& options, std::ostream& out,
                   std::ostream& err) {
  const Output emit = [&out](const std::string& line) { out << line << '\n'; };
  // The process double receives this sink whether tracing is on or not, so the option is tested
  // here rather than by each caller.
  const Output trace = [&](const std::string& line) {
    if (options.trace) emit("trace: " + line);
  };

  EngineBot bot;
  // The flags are maskLogin and reportClose: on the server side passwords are masked and a close
  // by the bot prints "closed"; the client side does neither.
  ReplaySocket server("S: ", true, true, emit);
  ReplaySocket client("C: ", false, false, emit);
  ReplayShell shell(emit);
  ReplayClock clock;
  // The numbers a recording wrote after a step go to that step's draws, in order; a step that
  // draws more, or a transcript without them, gets the seeded numbers.
  ReplayRandom seeded(options.seed);
  doubles::QueuedRandom random(seeded);
  ReplayProcesses processes(trace, options.folder);
  doubles::Install(bot,
                   {.sckServer = &server,
                    .sckClient = &client,
                    .shell = &shell,
                    .clock = &clock,
                    .random = &random,
                    .processes = &processes},
                   options.folder);
  bot.logSink = [&err](const std::string& m) { err << "wyrel-replay: " << m << '\n'; };
  // Takes its reference to the bot's own handlers before bot.handlers is pointed at the wrapper,
  // so that calls are passed on to the engine. Without the trace option the wrapper stays unused.
  TracingHandlers tracing(bot, *bot.handlers, trace);
  if (options.trace) {
    bot.traceSink = trace;
    bot.handlers = &tracing;
  }
  ExplainPrinter explainer(options.explain.value_or(ExplainFilter{}),
                           [&](const std::string& line) { emit("explain: " + line); });
  if (options.explain) bot.explainSink = &explainer;
  // A replay shows what the bot sends and shows; a notice to the user about the bot (a map
  // where it stays quiet) is commentary, shown with the replay's own.
  bot.noticeSink = [&](const std::string& m) {
    if (options.explain) emit("explain: note: " + m);
    if (options.trace) trace("note: " + m);
  };
  AttachSession(bot);
  NoDialog scriptDialog;
  ScriptEditor editor(scriptDialog);

  bool ok = true;
  for (std::size_t index = 0; index < steps.size(); ++index) {
    const Step& step = steps[index];
    const std::string& c = step.command;
    const std::string& a = step.argument;
    // What the step takes in with it: the numbers drawn while it ran, and for a line the lines
    // that came in the same reception.
    const char side = LineSide(c);
    std::string received = side ? Delivered(step) : std::string();
    std::deque<double> drawn;
    std::size_t last = index;
    // Looks ahead and takes in what belongs to this step. For "< a", "random 0.25", "<+ b",
    // "tick", it gathers the bytes "a\nb\n" and the number 0.25, and stops at the tick. A "<+"
    // that follows a step of another kind is not joined and begins a reception of its own.
    for (std::size_t k = index + 1; k < steps.size(); ++k) {
      const std::string& next = steps[k].command;
      if (next == "random") {
        drawn.push_back(steps[k].value);
      } else if (side && LineSide(next) == side && Continues(next)) {
        received += Delivered(steps[k]);
      } else {
        break;
      }
      last = k;
    }
    // Replaces the queue rather than adding to it, so numbers the previous step did not draw
    // cannot shift those of this one.
    random.values = std::move(drawn);
    // Skips the steps taken in above; the loop then continues with the first one that was not.
    index = last;
    // Only a transcript that opens with random steps gets here, because later ones are taken in by
    // the step they follow.
    if (c == "random") {
      // Given to the step before it.
    } else if (c == "profile") {
      ReadProfileLine(bot, editor, a);
    } else if (c == "ignore") {
      bot.profile.ignores.push_back(a);
    } else if (c == "file") {
      std::string bytes;
      // Each line is ended with CRLF, the last one included, whatever line endings the transcript
      // itself uses.
      for (const auto& line : step.block) bytes += line + "\r\n";
      const fs::path path = options.folder / a;
      // The error code only keeps create_directories from throwing. If the folder could not be
      // made, the write below fails and reports it.
      std::error_code ec;
      fs::create_directories(path.parent_path(), ec);
      if (!files::WriteBytesAtomic(path, bytes)) {
        err << "wyrel-replay: line " << step.line << ": cannot write the file " << a << '\n';
        ok = false;
      }
    } else if (c == "script") {
      bot.script.setScriptText(text::JoinCrLf(step.block));
      if (options.explain) {
        const std::string misses = FilterMisses(*options.explain, bot.script.scriptText());
        if (!misses.empty()) emit("explain: note: --explain shows nothing: " + misses);
      }
      RunScript(bot, event::kScriptLoaded);
    } else if (c == "client") {
      // While the bot listens, the client arrives as a connection request, as it would.
      if (client.listening() && client.listener()) {
        client.listener()->onConnectionRequest(1);
      } else {
        client.open();
      }
    } else if (c == "connect") {
      // The state must be Connected before the listener hears of it, because ReplaySocket::send
      // drops everything while the socket is not connected, including what the bot sends from
      // onConnect.
      server.open();
      if (server.listener()) server.listener()->onConnect();
    } else if (side == '<') {
      server.arrive(received);
    } else if (side == '>') {
      client.arrive(received);
    } else if (c == "tick") {
      // The timer routine is called directly, with no waiting between ticks, and the replay clock
      // shows the same time throughout.
      for (long i = 0; i < step.count; ++i) OnScriptTimer(bot);
    } else if (c == "move") {
#if WYREL_REPLAY_HAS_MOVE_TIMER
      for (long i = 0; i < step.count; ++i) {
        // Asked again before each call, so once the timer is switched off the rest of the count
        // does nothing.
        if (bot.tmrMove->enabled()) OnMoveTimer(bot);
      }
#endif
    } else if (c == "close") {
      // The other side ends the connection, so this uses drop() and not close(), and no "closed"
      // line is printed. If the bot has already closed the socket, the step does nothing and
      // onClose is not called a second time.
      if (server.connected()) {
        server.drop();
        if (server.listener()) server.listener()->onClose();
      }
    } else if (c == "client-close") {
      if (client.connected()) {
        client.drop();
        if (client.listener()) client.listener()->onClose();
      }
    } else if (c == "error") {
      ErrorStep e;
      // The result can be ignored, since the parser accepted this same text.
      ReadErrorStep(a, e);
      SocketListener* listener = e.server ? server.listener() : client.listener();
      if (listener) listener->onError(e.number, e.description, e.code, e.source);
    } else if (c == "menu") {
      if (a == "connect") {
        Connect(bot);
      } else if (a == "disconnect") {
        Disconnect(bot);
      } else if (a == "standalone") {
        StandAloneMode(bot);
      }
    }
  }
  out.flush();
  return ok;
}

}  // namespace wyrel::replay
