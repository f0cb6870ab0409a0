// Variable substitution written step by step as its rules read: every name of every family is
// searched for and replaced over the whole text in turn, with no bound on the result. Tests
// hold the engine's substitution against it.
#pragma once

#include <string>

namespace wyrel {
class Bot;
}

namespace wyrel::test {

std::string ReferenceSubstituteVariables(const Bot& bot, const std::string& input);

}  // namespace wyrel::test
