// Name comparison and the pattern matcher, shared by conditions, effects and the profile.
#pragma once

#include <string_view>

namespace wyrel {

// "|" and blank alike, letter case ignored, whole texts compared.
bool NamesEqual(std::string_view a, std::string_view b);
// Whole-text pattern match with ? * # [list] [!list] and ranges; "|" and blank alike, letter
// case ignored. A pattern with an unclosed bracket list matches nothing.
bool NameLike(std::string_view text, std::string_view pattern);
// The same pattern match on the texts as they stand: letter case counts, "|" is a character.
bool PatternMatch(std::string_view text, std::string_view pattern);
// False for a pattern NameLike cannot evaluate (an unclosed bracket list); the negated
// conditions are then false as well, like a condition whose braces are missing.
bool IsNamePattern(std::string_view pattern);
// The containment test: both upper-cased ("|" kept), parameter found anywhere in the text.
bool ContainsText(std::string_view text, std::string_view parameter);

}  // namespace wyrel
