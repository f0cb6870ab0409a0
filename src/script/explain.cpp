/*
 * Builds the record of each event from the runner's reports and reads the filter that picks
 * triggers from it. open_ is a stack, because an effect can raise another event while its own is
 * still open; reports go to the innermost event's last trigger and effect. The calls must nest:
 * event, cause, conditions, effects with what they sent, then the end. A report whose opener is
 * missing is dropped.
 */
#include "script/explain.h"

#include <algorithm>

#include "text/text.h"

namespace wyrel {

void ExplainSink::beginEvent(std::int16_t event) {
  open_.push_back({});
  open_.back().event.event = event;
}

void ExplainSink::causeMatched(int line, std::int16_t number, const std::string& cause) {
  if (open_.empty()) return;
  ExplainedTrigger trigger;
  trigger.line = line;
  trigger.number = number;
  trigger.cause = cause;
  open_.back().event.triggers.push_back(std::move(trigger));
}

void ExplainSink::conditionAsked(int line, std::int16_t number, const std::string& text, bool holds,
                                 std::string subject) {
  if (open_.empty() || open_.back().event.triggers.empty()) return;
  ExplainedTrigger& trigger = open_.back().event.triggers.back();
  // Taken before the push, so the size is the index this condition is about to get.
  if (!holds && !trigger.firstFailed) trigger.firstFailed = trigger.conditions.size();
  trigger.conditions.push_back({line, number, text, holds, std::move(subject)});
}

void ExplainSink::effectBegins(int line, std::int16_t number) {
  if (open_.empty() || open_.back().event.triggers.empty()) return;
  ExplainedEffect effect;
  effect.line = line;
  effect.number = number;
  open_.back().event.triggers.back().effects.push_back(std::move(effect));
  open_.back().inEffect = true;
}

void ExplainSink::effectEnds(const std::string& text) {
  if (open_.empty() || !open_.back().inEffect) return;
  open_.back().event.triggers.back().effects.back().text = text;
  open_.back().inEffect = false;
}

void ExplainSink::sent(const std::string& prefix, const std::string& bytes) {
  if (open_.empty() || !open_.back().inEffect) return;
  auto& sent = open_.back().event.triggers.back().effects.back().sent;
  std::size_t from = 0;
  // "a\nb\n" gives two entries: the final newline adds no empty one, but an empty line in between
  // is kept as the bare prefix.
  while (from < bytes.size()) {
    auto end = bytes.find('\n', from);
    if (end == std::string::npos) end = bytes.size();
    sent.push_back(prefix + bytes.substr(from, end - from));
    from = end + 1;
  }
}

void ExplainSink::held(const std::string& why) {
  if (open_.empty() || !open_.back().inEffect) return;
  open_.back().event.triggers.back().effects.back().notSent = why;
}

void ExplainSink::endEvent() {
  if (open_.empty()) return;
  // Moved out and popped before explained() is called, so a sink that causes new reports finds the
  // stack already back at the outer event.
  const ExplainedEvent event = std::move(open_.back().event);
  open_.pop_back();
  explained(event);
}

bool ExplainFilter::accepts(const ExplainedTrigger& trigger) const {
  if (cause && trigger.number != *cause) return false;
  if (line) {
    // A trigger spans its cause to its last recorded line: cause 10, condition 11 and effect 13
    // accept 10 to 13.
    int last = trigger.line;
    for (const auto& c : trigger.conditions) last = std::max(last, c.line);
    for (const auto& e : trigger.effects) last = std::max(last, e.line);
    if (*line < trigger.line || *line > last) return false;
  }
  return true;
}

std::optional<ExplainFilter> ParseExplainFilter(const std::string& input) {
  ExplainFilter filter;
  std::string s = input;
  if (s.empty()) return filter;
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
  auto number = [](const std::string& digits) -> std::optional<int> {
    // Six digits at most keep the value at 999999 or below, so the int cannot overflow.
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
      if (!text::IsDigit(c)) return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  if (s.rfind("0:", 0) == 0) {
    const auto n = number(s.substr(2));
    if (!n || *n > 32767) return std::nullopt;
    filter.cause = static_cast<std::int16_t>(*n);
    return filter;
  }
  const auto line = number(s);
  if (!line || *line < 1) return std::nullopt;
  filter.line = *line;
  return filter;
}

}  // namespace wyrel
