/*
 * Turns what the engine does to its sockets, shell, trigger handlers and processes into text lines
 * passed to an Output callback. The socket, shell and process overrides print first and then hand
 * over to their base double, while arrive queues incoming bytes and wakes the listener.
 * TracingHandlers wraps the real handlers and passes each call on to them.
 */
#include "replay_doubles.h"

#include "net/session_recorder.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel::replay {

ReplaySocket::ReplaySocket(std::string prefix, bool maskLogin, bool reportClose, Output out)
    : prefix_(std::move(prefix)),
      maskLogin_(maskLogin),
      reportClose_(reportClose),
      out_(std::move(out)) {}

// One call may carry several protocol lines: "a\nb\n" prints two, and the final LF starts no empty
// third. A last piece without LF is printed too.
void ReplaySocket::send(const std::string& bytes) {
  if (state() != SocketState::Connected) return;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto lf = bytes.find('\n', pos);
    const std::string line =
        bytes.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
    out_(prefix_ + (maskLogin_ ? MaskLogin(line) : line));
    if (lf == std::string::npos) break;
    pos = lf + 1;
  }
}

void ReplaySocket::close() {
  // The state is read before the base class closes, so closing a socket that is not connected
  // prints nothing.
  if (state() == SocketState::Connected && reportClose_) out_("closed");
  RecordingSocket::close();
  discard();
}

void ReplaySocket::arrive(const std::string& bytes) {
  // A socket that is not connected receives nothing; the notification still comes, whether
  // the engine reads or not.
  if (state() == SocketState::Connected) queue(bytes);
  notify();
}

std::string MaskLogin(const std::string& line) {
  return record::WithoutPassword(line);
}

BoxAnswer ReplayShell::messageBox(const std::string& text, BoxButtons buttons, BoxIcon icon,
                                  const std::string& title) {
  out_("box: " + title + ": " + text);
  // No answers are queued: questions get No, notices Ok.
  return ScriptedShell::messageBox(text, buttons, icon, title);
}

bool TracingHandlers::evaluateCondition(std::string& line, std::int16_t n) {
  // The inner handler takes the line by reference and may change it, so the copy keeps the text as
  // it was asked.
  const std::string before = line;
  const bool holds = inner_.evaluateCondition(line, n);
  trace_("condition " + text::Decimal(n) + (holds ? " holds: " : " fails: ") + before);
  return holds;
}

void TracingHandlers::executeEffect(std::string& line, std::int16_t n) {
  // Traced before the effect runs, so that output the effect causes follows its own trace line.
  trace_("effect " + text::Decimal(TracedEffectNumber(n)) + " for event " +
         text::Decimal(bot_.script.currentEvent) + ": " + line);
  inner_.executeEffect(line, n);
}

bool ReplayProcesses::start(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& workingDirectory) {
  std::string line = "start " + program;
  for (const auto& a : arguments) line += " " + a;
  const std::filesystem::path relative =
      std::filesystem::path(workingDirectory).lexically_relative(programFolder_);
  // With program folder /p, the directory /p/a is shown as "a"; /q would become "../q" and is
  // shown in full instead. An empty result means no relative path exists.
  const bool inside = !relative.empty() && *relative.begin() != "..";
  trace_(line + " (in " + (inside ? relative.generic_string() : workingDirectory) + ")");
  return RecordingProcesses::start(program, arguments, workingDirectory);
}

void ReplayProcesses::endStarted() {
  trace_("end the started client");
  RecordingProcesses::endStarted();
}

}  // namespace wyrel::replay
