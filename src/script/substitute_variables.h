#pragma once

#include <string>

namespace wyrel {

class Bot;

// Replaces every bracketed variable of the text by its current value, in the fixed order of
// the variable families; unknown names stay as they are.
std::string SubstituteVariables(const Bot& bot, const std::string& text);

}  // namespace wyrel
