#pragma once

#include <optional>
#include <string>

namespace wyrel {

enum class MenuItem { Connect, Disconnect, StandAloneMode };

enum class BoxIcon { None, Critical, Question, Exclamation, Information };
enum class BoxButtons { Ok, YesNo, YesNoCancel };
enum class BoxAnswer { Ok, Yes, No, Cancel };

// What the main window shows for the engine: the console list, the status panels, the menu
// states, message boxes and input boxes. A box is modal: the host may let other events run
// while it is open, so the engine must expect to be re-entered from inside these calls.
class Shell {
 public:
  virtual ~Shell() = default;
  virtual void consoleAppend(const std::string& line) = 0;
  virtual void consoleClear() = 0;
  // Panels count from 1 as the status bar shows them.
  virtual void setStatusPanel(int panel, const std::string& text) = 0;
  virtual void setMenuEnabled(MenuItem item, bool enabled) = 0;
  virtual BoxAnswer messageBox(const std::string& text, BoxButtons buttons, BoxIcon icon,
                               const std::string& title) = 0;
  // nullopt when the user cancels.
  virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
};

// A shell that shows nothing and answers every question No; the default until a host plugs
// in its own.
class NullShell : public Shell {
 public:
  void consoleAppend(const std::string&) override {}
  void consoleClear() override {}
  void setStatusPanel(int, const std::string&) override {}
  void setMenuEnabled(MenuItem, bool) override {}
  BoxAnswer messageBox(const std::string&, BoxButtons buttons, BoxIcon,
                       const std::string&) override {
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
  }
  std::optional<std::string> inputBox(const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
};

}  // namespace wyrel
