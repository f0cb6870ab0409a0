// The trigger runner written line by line as its rules read, without any preparation. Tests
// and benchmarks hold the real runner against it.
#pragma once

#include <cstdint>

namespace wyrel {
class Bot;
}

namespace wyrel::test {

void ReferenceRunScript(Bot& bot, std::int16_t event);

}  // namespace wyrel::test
