#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace wyrel {

// The runner's prepared form of a script text, made once per change of the text.
struct CompiledScript;

class ScriptState {
 public:
  const std::string& scriptText() const { return scriptText_; }
  // Replaces the running script; the next event sees the new text. A run in progress keeps
  // the text it started with.
  void setScriptText(std::string text) {
    scriptText_ = std::move(text);
    compiled_.reset();
  }

  // The event being processed, or -1; 0 at program start.
  std::int16_t currentEvent = 0;
  // The script clock: 3,600 values, starting again every hour.
  std::int16_t scriptClockSeconds = 0;
  std::int16_t scriptClockMinutes = 0;

  // Owned by the runner: the prepared form of scriptText, made on first use.
  std::shared_ptr<const CompiledScript>& compiledCache() const { return compiled_; }

 private:
  std::string scriptText_;
  mutable std::shared_ptr<const CompiledScript> compiled_;
};

}  // namespace wyrel
