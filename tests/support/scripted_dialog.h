// A file dialog that answers from a queue the test prepared: a path chooses that file, nullopt
// (or an empty queue) cancels. Every request is kept for the test to inspect.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"

namespace wyrel::test {

class ScriptedDialog : public FileDialog {
 public:
  void choose(const std::string& path) { answers.push_back(path); }
  void cancel() { answers.push_back(std::nullopt); }

  std::deque<std::optional<std::string>> answers;
  std::vector<Request> requests;

 protected:
  std::optional<std::string> pick(const Request& request) override {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace wyrel::test
