// What a script author should know about a script before running it: lines the runner cannot
// read or never reaches, parameters a line's form cannot find, names nothing replaces. The
// script is read with the runner's own readers and the condition and effect tables, so a
// finding describes what the runner will really do; nothing here changes what a script does.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wyrel {

class BotProfile;

enum class Severity { Error, Warning, Note };
const char* SeverityName(Severity severity);  // "error", "warning", "note"

// Lines count from 1; columns are 1-based bytes of the 8-bit text; endColumn is the column
// after the last byte meant (equal to column for a point). A line break inside a replacement
// is written "\n".
struct TextRange {
  int line = 0;
  int column = 0;
  int endColumn = 0;
};

struct SuggestedFix {
  TextRange range;
  std::string replacement;
};

struct Diagnostic {
  TextRange range;
  Severity severity = Severity::Warning;
  std::string code;  // stable: "header", "footer", "unreadable", ...
  std::string message;
  std::optional<SuggestedFix> fix;
};

struct LintOptions {
  // With a profile the checks that depend on it run too (an active-map effect while the map
  // list is empty).
  const BotProfile* profile = nullptr;
  // When given, counts the variable names compared with unknown names for a suggestion.
  std::size_t* comparisons = nullptr;
};

// The findings for a script text as the runner holds it (lines joined by CR LF), sorted by
// line and column.
std::vector<Diagnostic> LintScript(const std::string& scriptText, const LintOptions& options = {});

// "FILE:LINE:COL: warning: MESSAGE [CODE]", the form compilers write.
std::string DiagnosticLine(const std::string& file, const Diagnostic& d);

// One JSON object with every field, the file included.
std::string DiagnosticJson(const std::string& file, const Diagnostic& d);

}  // namespace wyrel
