// A unified diff of two lists of lines, as diff -u prints it.
#pragma once

#include <string>
#include <vector>

namespace wyrel::replay {

// Empty when the lists are equal. Hunks carry `context` unchanged lines on each side.
std::string UnifiedDiff(const std::vector<std::string>& from, const std::vector<std::string>& to,
                        const std::string& fromName, const std::string& toName, int context = 3);

}  // namespace wyrel::replay
