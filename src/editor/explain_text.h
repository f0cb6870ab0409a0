// An explained event as text lines: the form wyrel-replay and wyrel-headless print and the
// windows show, with each event named from the event table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "script/events.h"
#include "script/explain.h"

namespace wyrel {

// The event as text lines, the triggers narrowed by the filter. Without a filter every event
// gives at least its heading; with one, an event without an accepted trigger gives nothing.
std::vector<std::string> ExplainLines(const ExplainedEvent& event,
                                      const ExplainFilter& filter = {});

// Why a filter can never show anything of `scriptText` ("no trigger of the script has line
// 99: it has 60 lines"); "" when some trigger may. A filter that keeps nothing would print
// nothing at all, which looks like a bot that did nothing.
std::string FilterMisses(const ExplainFilter& filter, const std::string& scriptText);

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
