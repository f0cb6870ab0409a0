#include "editor/explain_text.h"

#include "script/events.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel {

std::vector<std::string> ExplainLines(const ExplainedEvent& event, const ExplainFilter& filter) {
  const bool filtered = filter.line || filter.cause;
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

void ExplainPrinter::explained(const ExplainedEvent& event) {
  for (const auto& line : ExplainLines(event, filter_)) out_(line);
}

}  // namespace wyrel
