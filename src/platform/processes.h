#pragma once

#include <string>
#include <vector>

namespace wyrel {

// Starting programs without a shell: every argument stays one argument, whatever it holds.
class Processes {
 public:
  virtual ~Processes() = default;
  // Starts the program with its own window; the started process is remembered. false when it
  // could not be started.
  virtual bool start(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workingDirectory) = 0;
  // True while the process started last is running.
  virtual bool running() const = 0;
  // Ends the process started last: first politely, then for good.
  virtual void endStarted() = 0;
};

class NullProcesses : public Processes {
 public:
  bool start(const std::string&, const std::vector<std::string>&, const std::string&) override {
    return false;
  }
  bool running() const override { return false; }
  void endStarted() override {}
};

}  // namespace wyrel
