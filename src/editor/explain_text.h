// An explained event as text lines: the form wyrel-replay and wyrel-headless print and the
// windows show, with each event named from the event table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "script/events.h"
#include "script/explain.h"

namespace wyrel {

// The event's wording from the event table ("someone speaks"); empty for a number without one.

// The event as text lines, the triggers narrowed by the filter. Without a filter every event
// gives at least its heading; with one, an event without an accepted trigger gives nothing.
std::vector<std::string> ExplainLines(const ExplainedEvent& event,
                                      const ExplainFilter& filter = {});

// An ExplainSink that hands ExplainLines to a function, line by line.
class ExplainPrinter : public ExplainSink {
 public:
  ExplainPrinter(ExplainFilter filter, std::function<void(const std::string&)> out)
      : filter_(filter), out_(std::move(out)) {}
  void explained(const ExplainedEvent& event) override;

 private:
  ExplainFilter filter_;
  std::function<void(const std::string&)> out_;
};

}  // namespace wyrel
