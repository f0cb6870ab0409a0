/*
 * Checks what LintScript reports for scripts built in memory. Script wraps a body in the header
 * and footer lines, LintScript returns its findings, and Describe turns these into text for
 * failure messages. The table-driven test runs one row of kCases at a time and expects a single
 * finding from it. The tests after it cover what a table row cannot show: the effect of a profile,
 * names that must not be reported, the cost of suggestions, byte positions, the two output formats
 * and the sample script on disk.
 */
#include "lint/lint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bot/bot_profile.h"
#include "editor/script_editor.h"
#include "platform/files.h"
#include "script/substitute_variables.h"
#include "text/text.h"

namespace wyrel {
namespace {

// The header cases in kCases spell this text out again as their expected fix, so a change here has
// to be made there too.
constexpr const char* kHeader = "WSPK 01.00 Wyrel";
// One case also puts this line inside its body, with text after it; that case turns the automatic
// footer off so that the line is not there twice.
constexpr const char* kFooter = "*Endtriggers* 9999 *Endtriggers*";

std::string Script(const std::vector<std::string>& body, bool header = true, bool footer = true) {
  std::vector<std::string> lines;
  if (header) lines.push_back(kHeader);
  lines.insert(lines.end(), body.begin(), body.end());
  if (footer) lines.push_back(kFooter);
  return text::JoinCrLf(lines);
}

// Gives one line per finding under the fixed file name s.ws. An empty list gives an empty string.
std::string Describe(const std::vector<Diagnostic>& ds) {
  std::string out;
  for (const auto& d : ds) out += DiagnosticLine("s.ws", d) + "\n";
  return out;
}

// One row of the table: a script body and the one finding it must give. The header and footer
// flags are passed on to Script.
struct Case {
  const char* name;
  std::vector<std::string> body;
  const char* code;
  int line;  // of the finding, counting the header
  // Counts from 1. In "(5:8) {hi [palyer]}" the blanks and the brace count as well, so the opening
  // bracket is at column 11.
  int column;
  Severity severity;
  bool header = true;
  bool footer = true;
  // Null means that the fix is not looked at, not that there must be none.
  const char* fix = nullptr;  // the suggested replacement, when one is expected
};

// The smallest script that shows each finding; every other line of it is clean, so the case
// expects exactly one finding.
const Case kCases[] = {
    {"header missing",
     {"(0:0) loaded", "(5:2) {x}"},
     "header",
     1,
     1,
     Severity::Error,
     false,
     true,
     "WSPK 01.00 Wyrel\n"},
    {"header misspelt",
     {"WSPK 1.0 Wyrel", "(0:0) loaded", "(5:2) {x}"},
     "header",
     1,
     1,
     Severity::Error,
     false,
     true,
     "WSPK 01.00 Wyrel"},
    {"no footer",
     {"(0:0) loaded", "(5:2) {x}", ""},
     "footer",
     4,
     1,
     Severity::Warning,
     true,
     false},
    // The footer's finding alone: the trigger has its effect line, which is not read.
    {"no footer, the effect last",
     {"(0:0) loaded", "(5:2) {x}"},
     "footer",
     3,
     1,
     Severity::Warning,
     true,
     false},
    {"text after the footer",
     {"(0:0) loaded", "(5:2) {x}", kFooter, "(5:2) {late}"},
     "footer",
     5,
     1,
     Severity::Note,
     true,
     false},
    {"no closing parenthesis",
     {"(0:0) loaded", "(5:2 {x}", "(5:2) {x}"},
     "unreadable",
     3,
     1,
     Severity::Error},
    {"no number", {"(0:0) loaded", "(1:) {x}", "(5:2) {x}"}, "unreadable", 3, 1, Severity::Error},
    {"number beyond 16 bits",
     {"(0:0) loaded", "(1:70000) {x}", "(5:2) {x}"},
     "unreadable",
     3,
     1,
     Severity::Error},
    {"cause the scan cannot read",
     {"(0:3)speech", "(0:0) loaded", "(5:2) {x}"},
     "unreadable",
     2,
     1,
     Severity::Error},
    {"unknown cause", {"(0:49) never", "(5:2) {x}"}, "unknown-number", 2, 1, Severity::Warning},
    {"unknown condition",
     {"(0:0) loaded", "(1:135) {x}", "(5:2) {x}"},
     "unknown-number",
     3,
     1,
     Severity::Warning},
    {"unknown effect",
     {"(0:0) loaded", "(5:92) {x}", "(5:2) {x}"},
     "unknown-number",
     3,
     1,
     Severity::Warning},
    {"unknown category",
     {"(0:0) loaded", "(3:1) {x}", "(5:2) {x}"},
     "unknown-number",
     3,
     1,
     Severity::Warning},
    {"effect before the first cause",
     {"(5:2) {x}", "(0:0) loaded", "(5:2) {x}"},
     "orphan",
     2,
     1,
     Severity::Warning},
    {"condition after an effect",
     {"(0:0) loaded", "(5:2) {x}", "(1:2) {x}"},
     "orphan",
     4,
     1,
     Severity::Warning},
    {"cause without effects",
     {"(0:0) loaded", "(1:2) {x}", "(0:1) connected", "(5:2) {x}"},
     "no-effect",
     2,
     1,
     Severity::Warning},
    {"condition without braces",
     {"(0:0) loaded", "(1:2) hello", "(5:2) {x}"},
     "form",
     3,
     1,
     Severity::Error},
    {"closing brace first",
     {"(0:0) loaded", "(5:2) }x{", "(5:2) {x}"},
     "form",
     3,
     1,
     Severity::Error},
    {"too few brace pairs",
     {"(0:0) loaded", "(5:73) write {s} {f} {v}", "(5:2) {x}"},
     "form",
     3,
     1,
     Severity::Error},
    {"two parameters without the joining phrase",
     {"(0:0) loaded", "(5:11) {a} {b}"},
     "form",
     3,
     1,
     Severity::Error},
    {"number parameter without a number",
     {"(0:0) loaded", "(1:76) hour {noon}", "(5:2) {x}"},
     "not-a-number",
     3,
     13,
     Severity::Warning},
    {"unclosed bracket in a pattern",
     {"(0:0) loaded", "(1:4) {[ab*}", "(5:2) {x}"},
     "pattern",
     3,
     8,
     Severity::Error},
    {"misspelt built-in",
     {"(0:3) speech", "(5:8) {hi [palyer]}"},
     "unknown-name",
     3,
     11,
     Severity::Warning,
     true,
     true,
     "[player]"},
    {"variable in other letter case",
     {"(0:0) loaded", "(5:68) {[count]} and store {1}", "(5:2) {[Count]}"},
     "unknown-name",
     4,
     8,
     Severity::Warning,
     true,
     true,
     "[count]"},
    {"timer period zero",
     {"(0:45) Every {0} seconds,", "(5:2) {x}"},
     "timer",
     2,
     7,
     Severity::Error},
    {"timer period missing",
     {"(0:45) Every so often,", "(5:2) {x}"},
     "timer",
     2,
     7,
     Severity::Error},
    {"data file name with a slash",
     {"(0:0) loaded", "(5:75) {s} {a/b} {key}"},
     "file-name",
     3,
     13,
     Severity::Warning,
     true,
     true,
     "a_b"},
};

TEST(Lint, EachCodeFromTheSmallestScriptThatShowsIt) {
  for (const Case& c : kCases) {
    // All rows share the same assertions, so a failure can be told apart only by this name.
    SCOPED_TRACE(c.name);
    const auto ds = LintScript(Script(c.body, c.header, c.footer));
    // Has to be an ASSERT: the lines below read ds[0], which does not exist when nothing was
    // found. A failure here leaves the whole test, so the rows after it are not run.
    ASSERT_EQ(ds.size(), 1u) << Describe(ds);
    EXPECT_EQ(ds[0].code, c.code) << Describe(ds);
    EXPECT_EQ(ds[0].range.line, c.line) << Describe(ds);
    EXPECT_EQ(ds[0].range.column, c.column) << Describe(ds);
    EXPECT_EQ(ds[0].severity, c.severity) << Describe(ds);
    if (c.fix != nullptr) {
      ASSERT_TRUE(ds[0].fix.has_value()) << Describe(ds);
      EXPECT_EQ(ds[0].fix->replacement, c.fix);
    }
  }
}

TEST(Lint, ActiveMapEffectsAreGatedOnlyWithAProfileWithoutMaps) {
  const std::string script = Script({"(0:3) speech", "(5:8) {hello}", "(5:2) {shown anywhere}"});
  EXPECT_TRUE(LintScript(script).empty());
  BotProfile profile;
  const auto ds = LintScript(script, {&profile});
  ASSERT_EQ(ds.size(), 1u) << Describe(ds);
  EXPECT_EQ(ds[0].code, "gated");
  EXPECT_EQ(ds[0].range.line, 3);
  profile.maps = "furn.map";
  EXPECT_TRUE(LintScript(script, {&profile}).empty());
}

TEST(Lint, NamesTheRunnerReplacesAreKnown) {
  // Built-ins of every family, variables set by any effect (before or after their use), and
  // bracket lists inside patterns are not unknown names.
  const std::string script = Script({
      "(0:3) speech",
      "(1:4) {[!a-c]*}",
      "(5:8) {[player] [word2] [startingword1] [die3] [dice.total] [later] [read]}",
      "(5:70) {[sum]} {2}",
      "(5:68) {[later]} and store {1}",
      "(5:77) {s} {guests} {[read]} {k}",
      "(5:2) {[sum]}",
  });
  EXPECT_TRUE(LintScript(script).empty()) << Describe(LintScript(script));
  // [word2] is accepted above but [word0] is not, so both names here are reported. Nothing known
  // is close to [zzzzzzzz], so its message must not offer a guess.
  const auto ds = LintScript(Script({"(0:3) speech", "(5:8) {[word0] [zzzzzzzz]}"}));
  ASSERT_EQ(ds.size(), 2u) << Describe(ds);
  EXPECT_EQ(ds[1].message.find("did you mean"), std::string::npos) << ds[1].message;
}

// Every unknown name is compared with the variables near it only, so a script of many unknown
// names and many variables is checked in time linear in both, with the same suggestions.
TEST(Lint, SuggestionsDoNotCompareEveryUnknownNameWithEveryVariable) {
  // Large enough to tell the two ways of searching apart: comparing each name with every variable
  // would take about 2000 * 2000 = 4 million comparisons, against the 40,000 allowed below.
  constexpr int kEach = 2000;
  std::vector<std::string> lines{"(0:3) speech"};
  for (int i = 0; i < kEach; ++i) {
    // Storing into [score0] to [score1999] is what makes these names known variables.
    lines.push_back("(5:68) {[score" + std::to_string(i) + "]} and store {1}");
  }
  for (int i = 0; i < kEach; ++i) lines.push_back("(5:8) {[unknown" + std::to_string(i) + "]}");
  // Two letters of [score17] swapped. It is the last line that gives a finding, so its finding is
  // expected at ds.back().
  lines.push_back("(5:8) {[scroe17]}");
  std::size_t comparisons = 0;
  LintOptions options;
  // LintScript counts through this pointer, so the counter has to outlive the call.
  options.comparisons = &comparisons;
  const auto ds = LintScript(Script(lines), options);
  // The 2000 unknown names and the misspelt one; the score variables themselves give no findings.
  ASSERT_EQ(ds.size(), static_cast<std::size_t>(kEach + 1));
  EXPECT_LE(comparisons, 20u * kEach) << "each name against a few variables, not all of them";
  EXPECT_NE(ds.back().message.find("did you mean [score17]?"), std::string::npos)
      << ds.back().message;
}

TEST(Lint, PositionsAreBytesOfTheLineAsWritten) {
  // Blanks before a line count; the range covers the name.
  const auto ds = LintScript(Script({"(0:3) speech", "   (5:8) {[palyer]}"}));
  ASSERT_EQ(ds.size(), 1u) << Describe(ds);
  // Three blanks, the six bytes of "(5:8) " and the brace come first, which puts the bracket at 3
  // + 6 + 1 + 1 = 11.
  EXPECT_EQ(ds[0].range.column, 11);
  // The end is exclusive: [palyer] takes eight bytes, columns 11 to 18.
  EXPECT_EQ(ds[0].range.endColumn, 19);
  ASSERT_TRUE(ds[0].fix);
  // The replacement starts at the bracket too, since the suggested text carries its own brackets.
  EXPECT_EQ(ds[0].fix->range.column, 11);
}

// The script has three faults on three lines: no header, a condition without braces and a misspelt
// name. The first and the last finding are then used to check the text and the JSON form.
TEST(Lint, FindingsAreSortedAndWrittenAsCompilersWriteThem) {
  const auto ds = LintScript(Script({"(0:3) speech", "(1:2) hello", "(5:8) {[palyer]}"}, false));
  ASSERT_GE(ds.size(), 3u);
  // Equal lines are allowed, as one line can have several findings.
  for (std::size_t i = 1; i < ds.size(); ++i) EXPECT_LE(ds[i - 1].range.line, ds[i].range.line);
  // rfind with position 0 matches only at the start of the string, so this is a test for a prefix.
  EXPECT_EQ(DiagnosticLine("a.ws", ds[0]).rfind("a.ws:1:1: error: ", 0), 0u);
  EXPECT_NE(DiagnosticLine("a.ws", ds[0]).find("[header]"), std::string::npos);
  // The quotes in the file name show that it is escaped for JSON. The last finding is the misspelt
  // name, which brings a suggestion; the "fix" field looked for below depends on that.
  const std::string json = DiagnosticJson("a \"b\".ws", ds.back());
  EXPECT_NE(json.find("\"file\": \"a \\\"b\\\".ws\""), std::string::npos) << json;
  for (const char* field : {"\"line\": ", "\"column\": ", "\"endColumn\": ", "\"severity\": ",
                            "\"code\": ", "\"message\": ", "\"fix\": {"}) {
    EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
  }
}

// Uses the data folder under WYREL_SOURCE_DIR when that is set. Otherwise it goes up from this
// source file, through tests/lint and tests, to the root, so moving this file to another depth
// breaks the fallback.
TEST(Lint, TheShippedSampleIsClean) {
  const char* source = std::getenv("WYREL_SOURCE_DIR");
  const std::filesystem::path data =
      source ? std::filesystem::path(source) / "data"
             : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
  std::string bytes;
  // Stops here when the sample cannot be read, so that a missing file is not taken for a script
  // without findings.
  ASSERT_TRUE(files::ReadBytes(data / "sample.ws", bytes));
  // The bytes of a file go through ScriptFromFile first; the other tests hand their text to
  // LintScript directly.
  const auto ds = LintScript(ScriptFromFile(bytes));
  EXPECT_TRUE(ds.empty()) << Describe(ds);
}

}  // namespace
}  // namespace wyrel
