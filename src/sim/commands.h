// What a person types at the interactive prompt, as the scenario step it stands for.
#pragma once

#include <string>

namespace wyrel::sim {

enum class Typed { Step, Help, Quit, Nothing };

// `say hi` typed by the player `as` is the step `as says hi`; a line that is already a step
// stays as it is.
Typed ReadTyped(const std::string& typed, const std::string& as, std::string& step);

extern const char* const kPromptHelp;

}  // namespace wyrel::sim
