// The interactive world's prompt: lines typed by a person, with line editing and history on a
// terminal (libedit, where the build found it), or plain lines from a pipe or file.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace wyrel::sim {

class Prompt : public QObject {
 public:
  explicit Prompt(std::string prompt);
  ~Prompt() override;

  // Starts reading; `line` gets each line without its line end, `ended` the end of the input.
  void start(std::function<void(const std::string&)> line, std::function<void()> ended);
  // Writes a line of output above the line being typed, which stays as it was.
  void print(const std::string& text);
  bool editing() const { return editing_; }
  void stop();

 private:
  class Reader;
  std::string prompt_;
  bool editing_ = false;
  std::unique_ptr<Reader> reader_;
};

}  // namespace wyrel::sim
