/*
 * Reduces literal condition lines to folded keys and finds, in one pass over a text, which of many
 * needles it holds. Needles are added to a trie, build() flattens that trie into a table of next
 * states, and scan() walks the table one byte at a time. A new needle makes the table stale, so
 * build() has to succeed after the last one and before a scan.
 */
#include "script/condition_index.h"

#include <deque>

#include "script/condition_table.h"
#include "script/evaluate_condition.h"
#include "text/text.h"

namespace wyrel {

namespace {
// A table past this many entries costs more to build and hold than the scans it saves.
constexpr std::size_t kMostTableEntries = std::size_t{1} << 24;
}  // namespace

// Ids count up from 0 in the order needles first come; scan() uses them as indexes into `found`.
std::uint32_t NeedleMatcher::add(const std::string& folded) {
  const auto [it, added] = needles_.emplace(folded, static_cast<std::uint32_t>(needles_.size()));
  if (!added) return it->second;
  std::uint32_t state = 0;
  for (const char ch : folded) {
    const auto c = static_cast<unsigned char>(ch);
    auto& children = trie_[state];
    const auto child = children.find(c);
    if (child != children.end()) {
      state = child->second;
      continue;
    }
    const auto created = static_cast<std::uint32_t>(trie_.size());
    // The child is entered before the trie grows, because growing may move the vector's elements
    // and leave `children` dangling.
    children.emplace(c, created);
    trie_.emplace_back();
    terminal_.push_back(-1);
    state = created;
  }
  terminal_[state] = static_cast<std::int32_t>(it->second);
  built_ = false;
  return it->second;
}

bool NeedleMatcher::build() {
  class_.fill(0);
  // Class 0 is kept for bytes in no needle, so numbering starts at 1. "AB" and "AC" give 4 states
  // and 4 classes, a table of 16 entries.
  classes_ = 1;
  for (const auto& children : trie_) {
    for (const auto& [c, child] : children) {
      if (class_[c] == 0) class_[c] = static_cast<std::uint16_t>(classes_++);
    }
  }
  next_.clear();
  output_.clear();
  built_ = false;
  if (trie_.size() * classes_ > kMostTableEntries) return false;

  const std::size_t n = trie_.size();
  next_.assign(n * classes_, 0);
  output_.assign(n, -1);
  std::vector<std::uint32_t> failure(n, 0);
  std::deque<std::uint32_t> queue;
  for (const auto& [c, child] : trie_[0]) {
    next_[class_[c]] = child;
    queue.push_back(child);
  }
  // Breadth first: a state's failure and its table row are known before its children's.
  while (!queue.empty()) {
    const std::uint32_t state = queue.front();
    queue.pop_front();
    const std::uint32_t fail = failure[state];
    // With "SHE" and "HE", the state for "SHE" fails to "HE", which ends a needle and becomes its
    // output. A failure state that ends none passes on its own output instead.
    output_[state] = terminal_[fail] >= 0 ? static_cast<std::int32_t>(fail) : output_[fail];
    // The row starts as a copy of the failure state's, then the state's own children overwrite
    // their entries, so scan() never has to follow failures.
    for (std::size_t k = 1; k < classes_; ++k) {
      next_[state * classes_ + k] = next_[fail * classes_ + k];
    }
    for (const auto& [c, child] : trie_[state]) {
      failure[child] = state == 0 ? 0 : next_[fail * classes_ + class_[c]];
      next_[state * classes_ + class_[c]] = child;
      queue.push_back(child);
    }
  }
  built_ = true;
  return true;
}

void NeedleMatcher::scan(std::string_view text, std::vector<char>& found,
                         std::vector<std::uint32_t>& hits) const {
  found.assign(needles_.size(), 0);
  hits.clear();
  std::uint32_t state = 0;
  for (const char ch : text) {
    const std::uint16_t c = class_[static_cast<unsigned char>(text::UpperChar(ch))];
    if (c == 0) {
      // No needle can span a byte that none contains, so matching starts over.
      state = 0;
      continue;
    }
    // For "SHE" and "HE", the text "ushers" reaches the state for "SHE" at its "e" and lists
    // "SHE", then "HE".
    state = next_[state * classes_ + c];
    // A needle found once has had every needle it ends with found with it.
    for (std::int32_t s = terminal_[state] >= 0 ? static_cast<std::int32_t>(state) : output_[state];
         s >= 0; s = output_[static_cast<std::size_t>(s)]) {
      const auto id = static_cast<std::uint32_t>(terminal_[static_cast<std::size_t>(s)]);
      if (found[id]) break;
      found[id] = 1;
      hits.push_back(id);
    }
  }
}

std::string FoldName(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = c == '|' ? ' ' : text::UpperChar(c);
  return out;
}

std::string FoldContained(std::string_view s) {
  return text::ToUpper(s);
}

LiteralCondition ReadLiteralCondition(const std::string& trimmed, std::int16_t n) {
  using Kind = LiteralCondition::Kind;
  LiteralCondition c;
  const ConditionRow* row = FindCondition(n);
  if (row == nullptr) return c;
  // Set ahead of the early returns, so a line left as Evaluate still tells whether it is pure.
  c.pure = row->pure;
  if (row->index == ConditionIndex::None) return c;
  const auto p = TextParameter(trimmed);
  if (!p) {
    c.kind = Kind::Never;
    return c;
  }
  c.negated = row->negated;
  c.field = row->subject;
  switch (row->index) {
    case ConditionIndex::Name:
      c.kind = Kind::Name;
      c.folded = FoldName(*p);
      break;
    case ConditionIndex::Equals:
      c.kind = Kind::Equals;
      c.folded = FoldName(*p);
      break;
    case ConditionIndex::Contains:
      // An empty parameter is in every text: the condition's own code answers it.
      if (p->empty()) return c;
      c.kind = Kind::Contains;
      c.folded = FoldContained(*p);
      break;
    case ConditionIndex::None:
      break;
  }
  return c;
}

}  // namespace wyrel
