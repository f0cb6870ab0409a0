/*
 * Turns an explained event into indented text lines and tells when a filter cannot match a script.
 * ExplainPrinter passes the lines of ExplainLines on to its output function, while FilterMisses
 * works on the script text alone and needs no event.
 */
#include "editor/explain_text.h"

#include "script/events.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel {

std::vector<std::string> ExplainLines(const ExplainedEvent& event, const ExplainFilter& filter) {
  const bool filtered = filter.line || filter.cause;
  // Pointers into event.triggers, valid because the event outlives this call.
  std::vector<const ExplainedTrigger*> shown;
  for (const auto& t : event.triggers) {
    if (filter.accepts(t)) shown.push_back(&t);
  }
  std::vector<std::string> out;
  if (filtered && shown.empty()) return out;
  std::string heading = "event " + text::Decimal(event.event) +
                        " (0:" + text::Decimal(CauseOfEvent(event.event)) + ")";
  if (const std::string name = EventName(event.event); !name.empty()) heading += " " + name;
  if (event.triggers.empty()) heading += ": no trigger matched";
  out.push_back(heading);
  for (const ExplainedTrigger* t : shown) {
    out.push_back("  line " + text::Decimal(t->line) + ": " + t->cause);
    for (const auto& c : t->conditions) {
      std::string line =
          "    line " + text::Decimal(c.line) + ": " + c.text + " => " + (c.holds ? "yes" : "no");
      if (!c.subject.empty()) line += " (" + c.subject + ")";
      out.push_back(line);
    }
    // firstFailed is an index into the conditions, not a line number. A stopped trigger ends here,
    // without effects or "fired".
    if (t->firstFailed) {
      out.push_back("    stopped by line " + text::Decimal(t->conditions[*t->firstFailed].line));
      continue;
    }
    for (const auto& e : t->effects) {
      out.push_back("    line " + text::Decimal(e.line) + ": " + e.text);
      for (const auto& s : e.sent) out.push_back("      sent " + s);
      if (!e.notSent.empty()) out.push_back("      not sent: " + e.notSent);
    }
    out.push_back("    fired");
  }
  return out;
}

std::string FilterMisses(const ExplainFilter& filter, const std::string& scriptText) {
  const std::vector<std::string> lines = text::SplitFileLines(scriptText);
  // Line numbers start at 1, so 0 means that no cause was found.
  int firstCause = 0;
  bool cause = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto head = ReadTriggerLine(text::TrimBlanks(lines[i]));
    // Category 0 is a cause, the line that starts a trigger.
    if (!head || head->category != 0) continue;
    if (firstCause == 0) firstCause = static_cast<int>(i) + 1;
    if (filter.cause && head->number == *filter.cause) cause = true;
  }
  if (filter.line) {
    const int line = *filter.line;
    const int count = static_cast<int>(lines.size());
    if (line > count) {
      return "no trigger of the script has line " + text::Decimal(line) + ": it has " +
             text::Decimal(count) + " lines";
    }
    if (firstCause == 0 || line < firstCause) {
      return "line " + text::Decimal(line) + " comes before the script's first trigger";
    }
  }
  if (filter.cause && !cause) {
    return "the script has no trigger with the cause (0:" + text::Decimal(*filter.cause) + ")";
  }
  return {};
}

void ExplainPrinter::explained(const ExplainedEvent& event) {
  for (const auto& line : ExplainLines(event, filter_)) out_(line);
}

}  // namespace wyrel
