// Condition groups written as tables: each row names its line (1:n) and one evaluation function
// serves the whole table, so a row reads like the line it implements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "script/evaluate_condition.h"

namespace wyrel {

namespace condition_rows {

template <const auto& kRows, auto kEvaluate, std::size_t I>
bool Row(const ConditionContext& c) {
  return kEvaluate(kRows[I], c);
}

template <const auto& kRows, auto kEvaluate, std::size_t... I>
void InstallAt(ConditionTable& t, std::index_sequence<I...>) {
  ((t[static_cast<std::size_t>(kRows[I].line + 1)] = &Row<kRows, kEvaluate, I>), ...);
}

}  // namespace condition_rows

// Fills the dispatch row n + 1 of every row (its `line` member is n) with kEvaluate(row, context).
template <const auto& kRows, auto kEvaluate>
void InstallRows(ConditionTable& t) {
  condition_rows::InstallAt<kRows, kEvaluate>(t, std::make_index_sequence<std::size(kRows)>{});
}

inline bool EventIn(std::int16_t event, std::initializer_list<std::int16_t> events) {
  for (const auto e : events) {
    if (e == event) return true;
  }
  return false;
}

// The text after the first "{" (searched from the seventh character) up to and including the
// next "}"; nullopt when either brace is missing.
std::optional<std::string> FirstParameterWithBrace(const std::string& line);
// The text after the last "{" up to and including the last "}"; nullopt when either is missing
// or the "}" stands before the "{".
std::optional<std::string> LastParameterWithBrace(const std::string& line);

}  // namespace wyrel
