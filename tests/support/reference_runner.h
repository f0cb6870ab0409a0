// The trigger runner written line by line as its rules read, without any preparation. Tests
// and benchmarks hold the real runner against it.
#pragma once

#include <cstdint>
#include <string>

namespace wyrel {
class Bot;
}

namespace wyrel::test {

void ReferenceRunScript(Bot& bot, std::int16_t event);
// The same over a script text of its own in place of the bot's.
void ReferenceRunScript(Bot& bot, std::int16_t event, const std::string& scriptText);

}  // namespace wyrel::test
