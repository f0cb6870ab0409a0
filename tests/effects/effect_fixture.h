// A test bot whose server socket is connected, with a helper that runs one effect line the way
// the trigger runner hands it over.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "doubles.h"
#include "effects/execute_effect.h"

namespace wyrel::test {

// "(5:n) " + rest.
inline std::string EffectLine(int n, const std::string& rest) {
  return "(5:" + std::to_string(n) + ") " + rest;
}

class EffectTest : public ::testing::Test {
 protected:
  EffectTest() { t.connectServer(); }

  void Run(int n, const std::string& rest) {
    std::string line = EffectLine(n, rest);
    ExecuteEffect(t.bot, line, static_cast<std::int16_t>(n));
  }
  // Everything the server received, and forgets it.
  std::string Sent() {
    std::string all = t.server.sentText();
    t.server.sent.clear();
    return all;
  }
  // The value of a variable row, or "<none>".
  std::string Var(const std::string& name) const {
    const VariableRow* row = t.bot.variables.find(name);
    return row == nullptr ? "<none>" : row->value;
  }

  TestBot t;
};

}  // namespace wyrel::test
