#pragma once

#include <span>
#include <string>
#include <string_view>

namespace wyrel {

class Bot;

// Replaces every bracketed variable of the text by its current value, in the fixed order of
// the variable families; unknown names stay as they are. The result never grows past
// bot.settings.substitutionLimit (or the input's own length when that is longer): a
// replacement that would pass it is cut there, substitution ends, and the log says so once.
std::string SubstituteVariables(const Bot& bot, const std::string& text);

// The same, on the text in place: a text that nothing can change (no "[" and no variable
// named without one) is neither copied nor scanned beyond the search for "[".
void SubstituteInPlace(const Bot& bot, std::string& text);

// The names SubstituteVariables replaces on its own, brackets included, for tools that check a
// script without running it: every fixed name, and the families numbered from 1 ("[word" and
// "]" around a number, ...). Some names are replaced only for the events that carry them.
std::span<const std::string_view> BuiltinVariableNames();
std::span<const std::string_view> NumberedVariableFamilies();  // "[word", "[startingword", "[die"
// True for a fixed name or a family member with a number from 1 on ("[word3]").
bool IsBuiltinVariableName(std::string_view name);

}  // namespace wyrel
