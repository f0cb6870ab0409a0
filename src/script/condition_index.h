// What the prepared script knows about its condition lines that hold no "[": substitution
// leaves such a line as it is, so its parameter can be read once, and the rows the index may
// read (the player's name, the message, the looked-at description) tell for all triggers of an
// event, from one look at those fields, which of them cannot fire.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/condition_table.h"

namespace wyrel {

struct GameState;

// Many needles searched in one pass over a text (Aho-Corasick over the letters the needles
// use), letter case folded as the containment test folds it.
class NeedleMatcher {
 public:
  // The id of a needle, already folded to upper case; equal needles share one.
  std::uint32_t add(const std::string& folded);
  // Makes the search table; false (and no table) when it would be too large to be worth it.
  bool build();
  bool built() const { return built_; }
  std::size_t size() const { return needles_.size(); }
  // Sets found[id] for every needle in the text and lists each once in `hits`.
  void scan(std::string_view text, std::vector<char>& found,
            std::vector<std::uint32_t>& hits) const;

 private:
  std::unordered_map<std::string, std::uint32_t> needles_;
  std::vector<std::unordered_map<unsigned char, std::uint32_t>> trie_{1};
  std::vector<std::int32_t> terminal_{-1};  // the needle a state ends, or -1
  std::vector<std::int32_t> output_;        // the nearest shorter state that ends a needle
  std::vector<std::uint32_t> next_;         // state * classes + class
  std::array<std::uint16_t, 256> class_{};  // by the folded byte; 0: in no needle
  std::size_t classes_ = 1;
  bool built_ = false;
};

// A condition line without "[", as far as its row lets the gates read it without asking it.
struct LiteralCondition {
  enum class Kind : std::uint8_t {
    Evaluate,  // nothing the gates can read
    Never,     // a braces form the condition needs is missing: false, negated or not
    Name,      // ConditionIndex::Name: the triggering player's name equals the parameter
    Equals,    // ConditionIndex::Equals: the field equals the parameter
    Contains,  // ConditionIndex::Contains: the field contains the parameter
  };
  Kind kind = Kind::Evaluate;
  Subject field = Subject::Message;  // the row's subject: the message or the description
  bool negated = false;
  // The row's pure: asking it is seen by no one, so a block of such lines may be passed over.
  bool pure = false;
  std::uint32_t needle = 0;  // Contains: the id in the field's matcher
  std::string folded;        // Name, Equals: the parameter as NamesEqual compares it
};

// The folding NamesEqual compares by: "|" as a blank, upper case.
std::string FoldName(std::string_view s);
// The folding the containment test applies to both sides.
std::string FoldContained(std::string_view s);

// Reads a trimmed condition line (1:n) without "[" as its row allows.
LiteralCondition ReadLiteralCondition(const std::string& trimmed, std::int16_t n);

// One condition the whole trigger depends on, by which the runner finds the triggers whose
// conditions can hold at all.
struct TriggerGate {
  enum class Kind : std::uint8_t {
    Open,             // no such condition, or the block cannot be passed over: always visited
    Never,            // a condition that is false whatever the event
    MessageContains,  // key: a needle of the message matcher
    LookDescContains,
    MessageEquals,  // key: the folded parameter
    LookDescEquals,
    Name,
  };
  Kind kind = Kind::Open;
  std::uint32_t needle = 0;
  std::string folded;
};

}  // namespace wyrel
