/*
 * Checks the text of a trigger script line by line without running it and returns its findings as
 * diagnostics sorted by position, some with a ready replacement. A Linter is built for one script:
 * it settles the header and footer, gathers the variables that the effects set, then walks the
 * lines between while a phase records where in a trigger it stands. That phase, the current cause
 * line and a count of its effects decide what is out of place or does nothing. The variables must
 * be gathered and indexed before the walk, since a line may use a name that is set further down.
 * Two formatters turn a diagnostic into a line of text or a JSON object.
 */
#include "lint/lint.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "bot/bot_profile.h"
#include "effects/effects_variables.h"
#include "effects/execute_effect.h"
#include "script/condition_rows.h"
#include "script/condition_table.h"
#include "script/data_files.h"
#include "script/evaluate_condition.h"
#include "script/events.h"
#include "script/match_cause.h"
#include "script/substitute_variables.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel {

// Note leaves the switch for the shared return, so a value outside the enum also reads "note".
const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "error";
    case Severity::Warning:
      return "warning";
    case Severity::Note:
      break;
  }
  return "note";
}

namespace {

// Compared without regard to letter case, but a suggested fix writes it exactly as here.
constexpr const char* kHeader = "WSPK 01.00 Wyrel";
constexpr const char* kFooter = "*Endtriggers* 9999 *Endtriggers*";
// The upper bounds for causes and conditions come from the last row of their tables, so the row
// with the highest number has to stay last or valid numbers are reported as unknown.
constexpr int kLastCause = CauseOfEvent(kEvents.back().number);
const int kLastCondition = ConditionRows().back().number;
// Effects() is indexed directly by effect number, so its highest number is one below the count.
constexpr int kLastEffect = static_cast<int>(kEffectCount) - 1;
constexpr int kTimerCause = CauseOfEvent(event::kTimerTick);

// A parameter that substitution may still change is not judged by how it is written.
bool MaySubstitute(std::string_view s) {
  // One "[" is enough, closed or not: the check prefers to stay silent over judging text that may
  // change.
  return s.find('[') != std::string_view::npos;
}

// True when the reader of numbers finds a number at the start: blanks skipped, a sign, then a
// digit or a point followed by one.
bool HoldsNumber(std::string_view s) {
  // Only the start counts: "5 apples", " - 5" and "+.5" hold a number, while "", "." and "x5" do
  // not.
  std::size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
  };
  skip();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  skip();
  if (i < s.size() && text::IsDigit(s[i])) return true;
  return i + 1 < s.size() && s[i] == '.' && text::IsDigit(s[i + 1]);
}

// Edit distance with transpositions, on lower-cased texts.
std::size_t Distance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i characters of x and the first j of y, so row and
  // column 0 are plain insertions or deletions.
  const std::string x = text::ToLower(a), y = text::ToLower(b);
  std::vector<std::vector<std::size_t>> d(x.size() + 1, std::vector<std::size_t>(y.size() + 1));
  for (std::size_t i = 0; i <= x.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= y.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t cost = x[i - 1] == y[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two swapped neighbours cost one edit. For "ab" and "ba" the line above gives 2, and this
      // step lowers it to d[0][0] + 1 = 1.
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[x.size()][y.size()];
}

// Where the walk stands: Conditions follows a cause that can be read, Effects the first line that
// ends the condition block, and Unreached a cause line that cannot be read, until the next good
// one.
enum class Phase { BeforeFirstCause, Conditions, Effects, Unreached };

// Good for one run: run() moves the findings out, and the phase and counters are never reset.
class Linter {
 public:
  Linter(const std::string& text, const LintOptions& options) : options_(options) {
    raw_ = text::SplitCrLf(text);
  }

  std::vector<Diagnostic> run() {
    // From here on raw_ has at least one line, which checkHeader (raw_[0]) and checkFooter (size
    // minus one) rely on.
    if (raw_.empty()) raw_.emplace_back();
    const std::size_t first = checkHeader();
    const std::size_t end = checkFooter(first);
    // Both steps come before the first checkLine, because names() looks up variables that may be
    // set by an effect below the line it is checking.
    collectVariables(first, end);
    indexSpellings();
    for (std::size_t i = first; i < end; ++i) checkLine(i);
    // A trigger is otherwise closed by the next cause line, and the last one has none.
    closeTrigger();
    // Findings do not arise in order: header and footer come first, and a cause without effects is
    // reported only when the next cause is reached. The stable sort keeps findings at the same
    // position in the order they were made.
    std::stable_sort(out_.begin(), out_.end(), [](const Diagnostic& a, const Diagnostic& b) {
      if (a.range.line != b.range.line) return a.range.line < b.range.line;
      return a.range.column < b.range.column;
    });
    return std::move(out_);
  }

 private:
  // --- Reporting. Positions inside a trimmed line are 0-based offsets into it.
  struct Line {
    // 0-based index into raw_; rangeOf turns it into a 1-based line number.
    std::size_t index;
    std::string trimmed;
    int lead;  // blanks before the trimmed text
  };

  TextRange rangeOf(const Line& l, std::size_t from, std::size_t to) const {
    const int line = static_cast<int>(l.index) + 1;
    return {line, l.lead + static_cast<int>(from) + 1, l.lead + static_cast<int>(to) + 1};
  }
  TextRange wholeLine(const Line& l) const { return rangeOf(l, 0, l.trimmed.size()); }

  // The reference points into out_ and holds only until the next add, so a caller attaches its fix
  // or message at once.
  Diagnostic& add(TextRange range, Severity severity, const char* code, std::string message) {
    out_.push_back({range, severity, code, std::move(message), std::nullopt});
    return out_.back();
  }

  // The columns are right only while TrimBlanks takes off the same leading blanks that are counted
  // here. A line of nothing but blanks gets a lead of 0.
  Line lineAt(std::size_t i) const {
    const std::string& raw = raw_[i];
    const auto lead = raw.find_first_not_of(' ');
    return {i, text::TrimBlanks(raw), lead == std::string::npos ? 0 : static_cast<int>(lead)};
  }

  // --- Header and footer.
  std::size_t checkHeader() {
    // Returns the index of the first line to check as script: 1 behind a header or a failed
    // attempt at one, 0 when the first line is something else.
    const std::string& first = raw_[0];
    // The line is compared untrimmed, so a correct header with blanks around it counts as a failed
    // attempt and gets a fix.
    if (text::ToUpper(first) == text::ToUpper(kHeader)) {
      if (raw_.size() < 2) {
        add({1, 1, static_cast<int>(first.size()) + 1}, Severity::Error, "header",
            "the script has nothing behind its header and never runs");
      }
      return 1;
    }
    const std::string trimmed = text::TrimBlanks(first);
    const bool attempt = text::ToUpper(trimmed).rfind("WSPK", 0) == 0;
    Diagnostic& d = add({1, 1, static_cast<int>(first.size()) + 1}, Severity::Error, "header",
                        "the first line is not the script header \"" + std::string(kHeader) +
                            "\": the runner runs nothing of this script");
    if (attempt) {
      // An attempt is replaced as a whole. For any other first line, the empty range at column 1
      // inserts the header above it and keeps the text.
      d.fix = SuggestedFix{d.range, kHeader};
    } else {
      d.fix = SuggestedFix{{1, 1, 1}, std::string(kHeader) + "\n"};
    }
    // Without a header the first line is read like the others, so that its mistakes show too.
    return attempt ? 1 : 0;
  }

  std::size_t checkFooter(std::size_t first) {
    // Returns the index at which checking ends, the footer itself excluded. The first line is
    // never taken for a footer, even when the header is missing and checking starts at 0.
    for (std::size_t i = std::max<std::size_t>(first, 1); i < raw_.size(); ++i) {
      // A footer with blanks around it still ends the script here, but earns a warning and a fix.
      const bool written = IsFooter(raw_[i]);
      const bool trimmed = !written && IsFooter(text::TrimBlanks(raw_[i]));
      if (!written && !trimmed) continue;
      if (trimmed) {
        Diagnostic& d = add({static_cast<int>(i) + 1, 1, static_cast<int>(raw_[i].size()) + 1},
                            Severity::Warning, "footer",
                            "blanks around the footer: the runner may read past it");
        d.fix = SuggestedFix{d.range, text::TrimBlanks(raw_[i])};
      }
      // Only the first line with text behind the footer is reported, so a long tail gives one
      // note.
      for (std::size_t j = i + 1; j < raw_.size(); ++j) {
        if (text::TrimBlanks(raw_[j]).empty()) continue;
        add({static_cast<int>(j) + 1, 1, static_cast<int>(raw_[j].size()) + 1}, Severity::Note,
            "footer", "text after the footer is never read by the runner");
        break;
      }
      return i;
    }
    // The runner never hands the last line of a script to a trigger.
    const std::size_t last = raw_.size() - 1;
    Diagnostic& d = add({static_cast<int>(last) + 1, 1, static_cast<int>(raw_[last].size()) + 1},
                        Severity::Warning, "footer",
                        "no footer line \"" + std::string(kFooter) +
                            "\": the runner never runs the last line of the script");
    // An empty range just behind the last character makes the fix an insertion: after a last line
    // of 10 characters it stands at column 11 to 11.
    const int after = static_cast<int>(raw_[last].size()) + 1;
    d.fix = SuggestedFix{{static_cast<int>(last) + 1, after, after}, std::string("\n") + kFooter};
    // The last line still counts as a line of the script for everything else.
    unrun_ = last;
    return raw_.size();
  }

  // --- The variables the script's effects set.
  void collectVariables(std::size_t first, std::size_t end) {
    // p.variable is the index of the parameter that names the variable, negative for an effect
    // that sets none. Lines whose number or parameters cannot be read are passed over here, since
    // checkLine reports on them later.
    for (std::size_t i = first; i < end; ++i) {
      const std::string t = text::TrimBlanks(raw_[i]);
      const auto head = ReadTriggerLine(t);
      if (!head || head->category != 5 || head->number < 0 || head->number > kLastEffect) continue;
      const EffectParameters& p = Effects()[static_cast<std::size_t>(head->number)].parameters;
      if (p.variable < 0) continue;
      const auto texts = EffectParameterTexts(p, t);
      if (!texts || static_cast<std::size_t>(p.variable) >= texts->size()) continue;
      const std::string& name = (*texts)[static_cast<std::size_t>(p.variable)];
      // The lower-cased set takes the name both normalised and as written, so that a use in either
      // form is recognised as a matter of letter case.
      variables_.insert(text::ToLower(NormaliseVariableName(name)));
      variables_.insert(text::ToLower(name));
      // Repeats are kept on purpose: indexSpellings needs the order of setting and the last
      // spelling of each name.
      spelled_.push_back(NormaliseVariableName(name));
    }
  }

  // --- One line.
  void checkLine(std::size_t i) {
    const Line l = lineAt(i);
    const std::string& t = l.trimmed;
    // Only a line that starts with "(" and a digit is taken for a trigger line. Everything else is
    // passed over without a finding and leaves the phase as it is.
    if (t.size() < 2 || t[0] != '(' || !text::IsDigit(t[1])) return;
    const int category = t[1] - '0';
    // The search starts behind the three characters of "(c:", so the text from offset 3 up to the
    // bracket is the number.
    const auto close = t.find(')', 3);
    const auto head = ReadTriggerLine(t);
    if (!head) {
      unreadable(l, category, close);
      return;
    }
    switch (category) {
      case 0:
        cause(l, head->number);
        break;
      case 1:
        condition(l, head->number);
        break;
      case 5:
        effect(l, head->number);
        break;
      default: {
        const auto end = close == std::string::npos ? t.size() : close + 1;
        add(rangeOf(l, 0, end), Severity::Warning, "unknown-number",
            "there is no category " + text::Decimal(category) +
                ": lines are causes (0:n), conditions (1:n) and effects (5:n)");
        // Such a line still ends the condition block of its trigger.
        if (phase_ == Phase::Conditions) phase_ = Phase::Effects;
        break;
      }
    }
  }

  // Reached when ReadTriggerLine fails. It explains why, then moves the phase as the runner would,
  // so that the lines after it are judged correctly.
  void unreadable(const Line& l, int category, std::size_t close) {
    const std::string& t = l.trimmed;
    if (close == std::string::npos) {
      const auto blank = t.find(' ');
      add(rangeOf(l, 0, blank == std::string::npos ? t.size() : blank), Severity::Error,
          "unreadable", "no \")\" ends the line's number: the runner cannot read this line");
    } else {
      const std::string number = t.substr(3, close - 3);
      std::string why = "\"" + number + "\" is not a whole number";
      bool digits = !number.empty();
      // A sign is skipped only when something follows it, so "-" alone is not a number. "70000" is
      // all digits and therefore failed on its range, while "12a" failed on its form.
      for (std::size_t k = (number.size() > 1 && (number[0] == '-' || number[0] == '+')) ? 1 : 0;
           k < number.size(); ++k) {
        digits = digits && text::IsDigit(number[k]);
      }
      if (number.empty()) {
        why = "the line has no number";
      } else if (digits) {
        why = "the number " + number + " is outside 16 bits (-32768 to 32767)";
      }
      std::string message = why + ": the runner cannot read this line";
      if (category == 5) {
        // An effect line is not lost to the runner: its scan still takes a number from it, and the
        // message names the effect that runs.
        const EffectScanLine scan = ReadEffectScanLine(t);
        message = why + ": the effect scan runs it as (5:" + text::Decimal(scan.number) + ")";
      }
      add(rangeOf(l, 0, close + 1), Severity::Error, "unreadable", std::move(message));
    }
    if (category == 0) {
      // An unreadable cause ends the trigger before it and starts none.
      closeTrigger();
      phase_ = Phase::Unreached;
    } else if (category != 1 && category != 5 && phase_ == Phase::Conditions) {
      // A line of an unknown category ends the condition block but is not counted as an effect. An
      // unreadable condition changes nothing.
      phase_ = Phase::Effects;
    } else if (category == 5 && (phase_ == Phase::Conditions || phase_ == Phase::Effects)) {
      phase_ = Phase::Effects;
      // Counted because the effect scan runs the line, so the trigger is not also reported as
      // having no effects.
      ++effects_;
    }
  }

  void cause(const Line& l, std::int16_t n) {
    const std::string& t = l.trimmed;
    const auto close = t.find(')', 3);
    // Has to come before causeLine_ and effects_ are overwritten, because it still judges the
    // previous trigger by them.
    closeTrigger();
    // The cause scan is stricter than ReadTriggerLine, so a line that passed there can still fail
    // here. The lines below it then belong to no trigger.
    if (!ReadCauseScanLine(t)) {
      add(rangeOf(l, 0, close + 1), Severity::Error, "unreadable",
          "the cause scan needs \":\" in the prefix and \") \" after it: this cause is never "
          "read");
      phase_ = Phase::Unreached;
      return;
    }
    phase_ = Phase::Conditions;
    causeLine_ = l;
    effects_ = 0;
    // An unknown number is only a warning. The trigger has been opened above, so its conditions
    // and effects are not reported as orphans.
    if (n < 0 || n > kLastCause) {
      add(rangeOf(l, 0, close + 1), Severity::Warning, "unknown-number",
          "there is no cause (0:" + text::Decimal(n) +
              "): causes run from (0:0) to (0:" + text::Decimal(kLastCause) + ")");
    }
    if (n == kTimerCause && !MaySubstitute(t)) {
      // No value means that the period is too large, and 0 that none could be read or that 0 was
      // written. A line with a "[" is left alone, since its period may come from a variable.
      const auto period = TimerPeriod(t);
      if (!period) {
        add(rangeOf(l, close + 1, t.size()), Severity::Error, "timer",
            "the timer's period is too large to divide the clock: it never fires");
      } else if (*period == 0) {
        add(rangeOf(l, close + 1, t.size()), Severity::Error, "timer",
            "no period in seconds can be read (or it is 0): the timer never fires");
      }
    }
    names(l, {});
  }

  void condition(const Line& l, std::int16_t n) {
    const std::string& t = l.trimmed;
    const auto close = t.find(')', 3);
    // A misplaced condition is reported and then still checked for number, form and names, so that
    // all its mistakes show in one run.
    switch (phase_) {
      case Phase::BeforeFirstCause:
        add(wholeLine(l), Severity::Warning, "orphan",
            "a condition before the first cause line is never evaluated");
        break;
      case Phase::Unreached:
        add(wholeLine(l), Severity::Warning, "orphan",
            "no cause line the runner can read comes before this condition: it is never "
            "evaluated");
        break;
      case Phase::Effects:
        add(wholeLine(l), Severity::Warning, "orphan",
            "a condition after the trigger's effect lines is never evaluated: move it above "
            "them");
        break;
      case Phase::Conditions:
        break;
    }
    const ConditionRow* row = FindCondition(n);
    if (row == nullptr) {
      add(rangeOf(l, 0, close + 1), Severity::Warning, "unknown-number",
          "there is no condition (1:" + text::Decimal(n) + "): conditions run from (1:0) to (1:" +
              text::Decimal(kLastCondition) + "); it is always false");
      names(l, {});
      return;
    }
    // Filled by conditionForm with the offsets of pattern parameters and handed to names(), which
    // must not take their brackets for variable names.
    std::vector<std::pair<std::size_t, std::size_t>> patterns;
    conditionForm(l, row->form, patterns);
    names(l, patterns);
  }

  void effect(const Line& l, std::int16_t n) {
    const std::string& t = l.trimmed;
    const auto close = t.find(')', 3);
    switch (phase_) {
      case Phase::BeforeFirstCause:
        add(wholeLine(l), Severity::Warning, "orphan",
            "an effect before the first cause line never runs");
        break;
      case Phase::Unreached:
        add(wholeLine(l), Severity::Warning, "orphan",
            "no cause line the runner can read comes before this effect: it never runs");
        break;
      case Phase::Conditions:
      case Phase::Effects:
        phase_ = Phase::Effects;
        // The last line of a script without a footer does not count as an effect, because the
        // runner never reads it. It sets unrunEffect_ instead, which keeps closeTrigger silent: a
        // cause whose only effect stands there gets the footer warning and no second one.
        if (l.index != unrun_) ++effects_;
        if (l.index == unrun_) unrunEffect_ = true;
        break;
    }
    // Has to stay before the table access below, which uses n as an index. Negative numbers can be
    // read and do get this far.
    if (n < 0 || n > kLastEffect) {
      add(rangeOf(l, 0, close + 1), Severity::Warning, "unknown-number",
          "there is no effect (5:" + text::Decimal(n) + "): effects run from (5:0) to (5:" +
              text::Decimal(kLastEffect) + "); it does nothing");
      names(l, {});
      return;
    }
    const EffectRow& row = Effects()[static_cast<std::size_t>(n)];
    // Without a profile nothing is known about the active maps, so the gate is not judged.
    if (options_.profile != nullptr && row.gate == Gate::ActiveMap &&
        options_.profile->maps.empty()) {
      add(rangeOf(l, 0, close + 1), Severity::Error, "gated",
          "(5:" + text::Decimal(n) +
              ") runs only on the profile's active maps, and its map list is empty: it never "
              "runs");
    }
    effectForm(l, n, row.parameters);
    names(l, {});
  }

  void closeTrigger() {
    // An effect on the last line of a script without its footer is the footer warning's to
    // tell: the line is there, the runner does not read it.
    if ((phase_ == Phase::Conditions || phase_ == Phase::Effects) && effects_ == 0 &&
        !unrunEffect_) {
      // The phase can be Effects with a count of 0, because a line of an unknown category ends the
      // conditions without being an effect.
      add(wholeLine(causeLine_), Severity::Warning, "no-effect",
          "this cause has no effect lines before the next cause: the trigger does nothing");
    }
  }

  // --- Parameter forms.
  void missingBraces(const Line& l, const std::string& what) {
    add(wholeLine(l), Severity::Error, "form", what);
  }

  // Why a one-parameter form (first "{" from the seventh character to the last "}") fails.
  std::string braceProblem(const std::string& t) const {
    // Expects a line whose parameter has already failed to read: with both braces present, the
    // only explanation left is that they stand in the wrong order.
    const auto open = t.find('{', 6);
    const auto close = t.rfind('}');
    if (open == std::string::npos && close == std::string::npos) {
      return "the line has no {parameter} in braces";
    }
    if (open == std::string::npos) return "the line's \"{\" is missing";
    if (close == std::string::npos) return "the closing \"}\" is missing";
    return "a closing \"}\" stands before its opening \"{\"";
  }

  void notANumber(const Line& l, std::size_t open, std::size_t close) {
    // Takes the offsets of the two braces. Missing or reversed ones are ignored, so callers can
    // pass the results of find without checking them.
    if (open == std::string::npos || close == std::string::npos || close <= open) return;
    const std::string p = l.trimmed.substr(open + 1, close - open - 1);
    if (MaySubstitute(p) || HoldsNumber(p)) return;
    add(rangeOf(l, open, close + 1), Severity::Warning, "not-a-number",
        "{" + p + "} holds no number: it is read as 0");
  }

  void unclosedPattern(const Line& l, std::size_t from, std::size_t to) {
    const std::string& t = l.trimmed;
    const std::string pattern = t.substr(from, to - from);
    if (IsNamePattern(pattern)) return;
    // Marks the last "[", one character wide: in the pattern "ab[c" starting at offset 8, that is
    // offset 10. Without any "[" the mark falls on the first character.
    const auto bracket = pattern.rfind('[');
    const std::size_t at = from + (bracket == std::string::npos ? 0 : bracket);
    add(rangeOf(l, at, at + 1), Severity::Error, "pattern",
        "this \"[\" of the pattern is never closed: the condition can never hold");
  }

  void conditionForm(const Line& l, ConditionForm form,
                     std::vector<std::pair<std::size_t, std::size_t>>& patterns) {
    const std::string& t = l.trimmed;
    // With no brace in the line but a "[", the parameters may arrive by substitution, so no form
    // is demanded.
    if (MaySubstituteBraces(t)) return;
    switch (form) {
      case ConditionForm::None:
        return;
      case ConditionForm::Text:
      case ConditionForm::Pattern: {
        if (!TextParameter(t)) return missingBraces(l, braceProblem(t));
        if (form == ConditionForm::Pattern) {
          // The same braces as in braceProblem, first "{" to last "}", so a pattern that contains
          // braces is covered whole.
          const auto open = t.find('{', 6), close = t.rfind('}');
          patterns.emplace_back(open + 1, close);
          unclosedPattern(l, open + 1, close);
        }
        return;
      }
      case ConditionForm::Number: {
        if (!NumberParameter(t)) return missingBraces(l, braceProblem(t));
        const auto open = t.find('{', 6);
        // A number ends at the first "}" behind its brace, unlike a text, which runs to the last
        // one.
        notANumber(l, open, t.find('}', open));
        return;
      }
      case ConditionForm::Position: {
        if (!PositionParameter(t)) return missingBraces(l, braceProblem(t));
        const auto open = t.find('{', 6);
        const auto close = t.find('}', open);
        notANumber(l, open, close);
        // The second number is looked for from the right. With {10}, {x} the last "{" differs from
        // the first and {x} is judged too; with a single pair both are the same brace and it is
        // not judged twice.
        const auto open2 = t.rfind('{');
        if (open2 != open) notANumber(l, open2, t.rfind('}'));
        return;
      }
      case ConditionForm::TwoTexts:
      case ConditionForm::TwoTextsPattern: {
        if (!FirstParameterWithBrace(t) || !LastParameterWithBrace(t)) {
          return missingBraces(l, braceProblem(t));
        }
        if (form == ConditionForm::TwoTextsPattern) {
          // Of the two texts only the second is a pattern, so the last "{" opens it.
          const auto open = t.rfind('{'), close = t.rfind('}');
          patterns.emplace_back(open + 1, close);
          unclosedPattern(l, open + 1, close);
        }
        return;
      }
      case ConditionForm::DataLine: {
        const auto pairs = FormE(t, 3);
        if (!pairs) {
          return missingBraces(l, "the line needs three brace pairs: {line} {section} {file}");
        }
        // The third pair names the file. No offset is passed, so fileName looks for it in the
        // line.
        fileName(l, (*pairs)[2]);
        return;
      }
    }
  }

  void effectForm(const Line& l, std::int16_t n, const EffectParameters& p) {
    const std::string& t = l.trimmed;
    if (p.form == EffectForm::None || MaySubstituteBraces(t)) return;
    const auto texts = EffectParameterTexts(p, t);
    if (!texts) {
      // The effect may be written without its parameters, so their absence is no finding.
      if (p.optional) return;
      const std::string prefix = "(5:" + text::Decimal(n) + ") ";
      switch (p.form) {
        case EffectForm::B:
        case EffectForm::D: {
          const std::string phrase = p.form == EffectForm::B ? "} to {" : "} and store {";
          const auto open = t.find('{', kEffectBraceFrom);
          // Names the missing joining phrase when a first brace is there; any other failure gets
          // the general brace message below.
          if (open != std::string::npos && t.find(phrase, open + 1) == std::string::npos) {
            return missingBraces(l, prefix + "needs \"" + phrase + "\" between its two parameters");
          }
          return missingBraces(
              l, prefix + "reads {first" + phrase.substr(1) + "second}: " + braceProblem(t));
        }
        case EffectForm::E: {
          // Counts complete pairs from p.from, each search starting behind the last closing brace:
          // "{a} {b" counts 1.
          std::size_t found = 0, at = p.from;
          while (true) {
            const auto open = t.find('{', at);
            if (open == std::string::npos) break;
            const auto close = t.find('}', open + 1);
            if (close == std::string::npos) break;
            ++found;
            at = close + 1;
          }
          return missingBraces(l, prefix + "needs " + text::Decimal(p.pairs) +
                                      " brace pairs, the line has " + text::Decimal(found));
        }
        default:
          return missingBraces(l, prefix + "does nothing: " + braceProblem(t));
      }
    }
    // Where each parameter stands, found in order along the line.
    std::size_t at = p.form == EffectForm::E ? p.from : kEffectBraceFrom;
    // The texts come without offsets, so each is searched for behind the previous one. In "{5} to
    // {5}" the second search starts at the first "}" and so finds the second pair, not the first
    // again.
    for (std::size_t k = 0; k < texts->size(); ++k) {
      const std::string& value = (*texts)[k];
      const auto open = t.find("{" + value, at);
      if (open == std::string::npos) continue;
      const auto close = open + 1 + value.size();
      // Bit k of p.numbers marks parameter k as a number: a mask of 5 (binary 101) checks the
      // first and the third.
      if ((p.numbers >> k) & 1U) notANumber(l, open, close);
      if (static_cast<int>(k) == p.file) fileName(l, value, open + 1);
      at = close;
    }
  }

  // Braces a variable may bring in are found only once the line is substituted.
  static bool MaySubstituteBraces(const std::string& t) {
    return t.find('{') == std::string::npos && MaySubstitute(t);
  }

  void fileName(const Line& l, const std::string& name, std::size_t at = std::string::npos) {
    if (MaySubstitute(name)) return;
    const std::string safe = SafeFileName(name);
    if (safe == name) return;
    // Without an offset the first "{name}" in the line is taken. If there is none, nothing is
    // reported, as there is no place to point at.
    if (at == std::string::npos) at = l.trimmed.find("{" + name + "}");
    if (at == std::string::npos) return;
    // Steps over the brace so that the range, and with it the fix, covers the name alone.
    if (l.trimmed.compare(at, 1, "{") == 0) ++at;
    Diagnostic& d = add(rangeOf(l, at, at + name.size()), Severity::Warning, "file-name",
                        "the data file name \"" + name + "\" is used as \"" + safe + "\" (" + safe +
                            ".ini in the program folder)");
    d.fix = SuggestedFix{d.range, safe};
  }

  // --- "[names]" that nothing replaces. Stretches in `skip` are pattern parameters, whose
  // brackets are lists of characters.
  void names(const Line& l, const std::vector<std::pair<std::size_t, std::size_t>>& skip) {
    const std::string& t = l.trimmed;
    std::size_t from = 0;
    while (true) {
      const auto open = t.find('[', from);
      if (open == std::string::npos) return;
      // A second "[" before any "]" restarts the search from there: in "[a[b]" only "[b]" is
      // looked at.
      const auto close = t.find_first_of("[]", open + 1);
      if (close == std::string::npos) return;
      from = close;
      if (t[close] == '[') continue;
      from = close + 1;
      const std::string name = t.substr(open, close - open + 1);
      // "[]" and brackets around text with blanks or braces are taken for ordinary text.
      if (name.size() < 3 || name.find_first_of(" {}") != std::string::npos) continue;
      bool inPattern = false;
      for (const auto& [a, b] : skip) inPattern = inPattern || (open >= a && close < b);
      if (inPattern || IsBuiltinVariableName(name)) continue;
      // Names are compared exactly here, letter case included; a match in another case goes on to
      // its own message below.
      if (spelledExactly().count(name) != 0) continue;
      std::string message = name +
                            " is neither a built-in name nor a variable an effect of the "
                            "script sets: it stays as written";
      std::optional<std::string> suggestion;
      if (variables_.count(text::ToLower(name)) != 0) {
        // Substitution compares names exactly; only the effects find a variable in any case.
        if (const auto found = lastSpelling_.find(text::ToLower(name));
            found != lastSpelling_.end()) {
          // If the script sets the name in several spellings, the one set last is suggested.
          suggestion = found->second;
        }
        message = name + " differs from the variable " + suggestion.value_or(name) +
                  " in letter case only: substitution finds names exactly, so it stays as "
                  "written";
      } else {
        suggestion = nearest(name);
      }
      // Added with an empty message, because the text is completed below once it is known whether
      // there is a suggestion.
      Diagnostic& d = add(rangeOf(l, open, close + 1), Severity::Warning, "unknown-name", "");
      if (suggestion) {
        // The letter case message already gives the right spelling, so the question is not added.
        // A name cannot trigger this test by itself, as names with blanks were passed over above.
        if (d.message.empty() && message.find("letter case") == std::string::npos) {
          message += "; did you mean " + *suggestion + "?";
        }
        d.fix = SuggestedFix{d.range, *suggestion};
      }
      d.message = std::move(message);
    }
  }

  std::optional<std::string> nearest(const std::string& name) const {
    std::optional<std::string> best;
    std::size_t bestDistance = 3;
    auto consider = [&](const std::string& candidate) {
      const std::size_t d = Distance(name, candidate);
      // At most two edits, and fewer than a third of the name's length, brackets included: one
      // edit needs at least 4 characters, two need 7. As only a smaller distance replaces the
      // best, a tie goes to the candidate tried first: built-in names, then numbered families,
      // then the script's variables.
      if (d < bestDistance && d * 3 < name.size()) {
        bestDistance = d;
        best = candidate;
      }
    };
    for (const auto builtin : BuiltinVariableNames()) consider(std::string(builtin));
    for (const auto family : NumberedVariableFamilies()) {
      // The family member with the number written, or 1.
      std::string digits;
      // Collects all digits of the name wherever they stand, so a name with 12 in it is compared
      // with member 12 of each family.
      for (const char c : name) {
        if (text::IsDigit(c)) digits += c;
      }
      consider(std::string(family) + (digits.empty() ? "1" : digits) + "]");
    }
    // The variables near it, in the order the script sets them, as a scan would try them.
    std::vector<std::size_t> near = longSpellings_;
    for (const std::string& variant : Deletions(text::ToLower(name))) {
      if (const auto found = nearIndex_.find(variant); found != nearIndex_.end()) {
        near.insert(near.end(), found->second.begin(), found->second.end());
      }
    }
    // Indices into spelled_ follow the order of setting, so sorting restores that order for ties.
    // A variable found through several shared spellings is then measured only once.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    // Lets a caller count how many script variables were compared, which shows whether the index
    // keeps the work small.
    if (options_.comparisons != nullptr) *options_.comparisons += near.size();
    for (const std::size_t k : near) consider(spelled_[k]);
    return best;
  }

  // The spellings of a name with up to two characters left out. Two names within the edit
  // distance a suggestion allows share one, so a name's near misses are found among the few
  // variables that share one with it, not by trying every variable: unknown names times
  // variables would make a large script's check quadratic.
  static std::vector<std::string> Deletions(const std::string& name) {
    std::vector<std::string> out{name};
    for (std::size_t i = 0; i < name.size(); ++i) {
      std::string one = name;
      one.erase(i, 1);
      // Starting at i, where the character behind the erased one now stands, takes each pair of
      // positions once. A name of 48 characters gives 1 + 48 + 1128 = 1177 strings; repeated
      // letters can make some of them equal.
      for (std::size_t j = i; j < one.size(); ++j) {
        std::string two = one;
        two.erase(j, 1);
        out.push_back(std::move(two));
      }
      out.push_back(std::move(one));
    }
    return out;
  }

  // Called once the variables are known.
  void indexSpellings() {
    for (std::size_t k = 0; k < spelled_.size(); ++k) {
      const std::string& v = spelled_[k];
      // Stands before the test for repeats, so a later spelling replaces an earlier one. The index
      // below keeps the first position of each exact spelling.
      lastSpelling_[text::ToLower(v)] = v;
      if (!exactly_.insert(v).second) continue;
      if (v.size() > kIndexedLength) {
        longSpellings_.push_back(k);
        continue;
      }
      for (const std::string& variant : Deletions(text::ToLower(v))) {
        auto& at = nearIndex_[variant];
        // k only grows, so looking at the last entry is enough to keep a variable from being
        // listed twice under a variant that Deletions produced twice.
        if (at.empty() || at.back() != k) at.push_back(k);
      }
    }
  }
  const std::unordered_set<std::string>& spelledExactly() const { return exactly_; }

  // A reference, so the options have to outlive the linter; LintScript uses it up within one call.
  const LintOptions& options_;
  std::vector<std::string> raw_;
  std::vector<Diagnostic> out_;
  std::set<std::string> variables_;  // lower-cased
  // The normalised names in the order they are set, repeats included. nearIndex_ and
  // longSpellings_ hold indices into it, so it must not change once they are built.
  std::vector<std::string> spelled_;
  // Built from spelled_ by indexSpellings: the names as written, the last spelling of each name
  // in lower case, and the near-miss index (names longer than kIndexedLength are tried one by
  // one instead: their spellings would fill the index).
  static constexpr std::size_t kIndexedLength = 48;
  std::unordered_set<std::string> exactly_;
  std::unordered_map<std::string, std::string> lastSpelling_;
  std::unordered_map<std::string, std::vector<std::size_t>> nearIndex_;
  std::vector<std::size_t> longSpellings_;
  // Index of the line the runner never reaches when the footer is missing. The initial value is
  // the largest possible one and matches no line.
  std::size_t unrun_ = static_cast<std::size_t>(-1);
  Phase phase_ = Phase::BeforeFirstCause;
  // Holds a cause only while phase_ is Conditions or Effects, the two phases in which closeTrigger
  // reads it.
  Line causeLine_{0, {}, 0};
  int effects_ = 0;
  bool unrunEffect_ = false;
};

// Appends s as a quoted JSON string. Quotes, backslashes and control characters are escaped, so a
// fix that contains a line break stays on one line.
void JsonString(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[(c >> 4) & 0xF];
          out += hex[c & 0xF];
        } else if (static_cast<unsigned char>(c) >= 0x80) {
          // The script is 8-bit text; each byte is shown as the character of its code.
          const auto u = static_cast<unsigned char>(c);
          // Codes from 0x80 to 0xFF take two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
          out += static_cast<char>(0xC0 | (u >> 6));
          out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

std::vector<Diagnostic> LintScript(const std::string& scriptText, const LintOptions& options) {
  return Linter(scriptText, options).run();
}

// Gives "file:line:column: severity: message [code]". The end column and the fix appear only in
// the JSON form.
std::string DiagnosticLine(const std::string& file, const Diagnostic& d) {
  return file + ":" + text::Decimal(d.range.line) + ":" + text::Decimal(d.range.column) + ": " +
         SeverityName(d.severity) + ": " + d.message + " [" + d.code + "]";
}

std::string DiagnosticJson(const std::string& file, const Diagnostic& d) {
  std::string out = "{\"file\": ";
  JsonString(out, file);
  out += ", \"line\": " + text::Decimal(d.range.line);
  out += ", \"column\": " + text::Decimal(d.range.column);
  out += ", \"endColumn\": " + text::Decimal(d.range.endColumn);
  out += ", \"severity\": \"";
  // Written without escaping, as the severity names are fixed plain words; the other texts go
  // through JsonString.
  out += SeverityName(d.severity);
  out += "\", \"code\": ";
  JsonString(out, d.code);
  out += ", \"message\": ";
  JsonString(out, d.message);
  // The key is left out altogether when there is no fix. Its range is written separately from the
  // finding's, because an insertion stands elsewhere: the footer fix sits behind the line that the
  // finding covers.
  if (d.fix) {
    out += ", \"fix\": {\"line\": " + text::Decimal(d.fix->range.line);
    out += ", \"column\": " + text::Decimal(d.fix->range.column);
    out += ", \"endColumn\": " + text::Decimal(d.fix->range.endColumn);
    out += ", \"replacement\": ";
    JsonString(out, d.fix->replacement);
    out += "}";
  }
  out += "}";
  return out;
}

}  // namespace wyrel
