// Transcripts: what the server, the game client, the timers and the user do, one command a
// line, and the engine's answers as output lines.
#pragma once

#include "editor/explain_text.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace wyrel::replay {

struct Step {
  int line = 0;                    // in the transcript, from 1
  std::string command;             // the first word
  std::string argument;            // the rest after the first blank, verbatim
  std::vector<std::string> block;  // the lines of "file" and "script" up to "end"
  long count = 1;                  // "tick", "move"
  double value = 0;                // "random"
};

struct SyntaxError {
  int line = 0;
  std::string message;
};

// Reads a whole transcript before anything runs, so that a bad line stops the replay before
// its first output. nullopt and `error` set on bad syntax.
std::optional<std::vector<Step>> ParseTranscript(const std::string& text, SyntaxError& error);

struct ReplayOptions {
  std::filesystem::path folder;  // the program folder, made current
  std::optional<std::uint32_t> seed;
  bool trace = false;
  // With a filter: what the runner made of each event, as "explain: " lines.
  std::optional<ExplainFilter> explain;
};

// The bytes a "<<" or ">>" step stands for: \n, \r, \t, \\ and \xHH. false, with the reason
// in `problem`, when an escape is bad.
bool UnescapeBytes(const std::string& escaped, std::string& bytes, std::string& problem);

// The output a recording wrote with its steps: the text after "# expect " of every such line.
std::vector<std::string> RecordedOutput(const std::string& text);

// Gives every "script" step the lines of another script instead (a script file's text).
void ReplaceScript(std::vector<Step>& steps, const std::string& scriptFileText);

// Runs the steps against a fresh bot; every output line goes to `out`, diagnostics to `err`.
// false when a step could not be carried out (a file that cannot be written); the rest runs.
bool RunTranscript(const std::vector<Step>& steps, const ReplayOptions& options, std::ostream& out,
                   std::ostream& err);

}  // namespace wyrel::replay
