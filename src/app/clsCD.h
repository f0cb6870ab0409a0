// The file dialog object: remembers the last chosen file, which its callers treat as their
// current one. Shows the system's Open and Save dialogs through the program's Prompter.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace wyrel::app {

class Prompter;

class clsCD {
 public:
  explicit clsCD(Prompter& prompter) : prompter_(prompter) {}

  bool OpenErr = false;
  bool SaveErr = false;
  std::string DialogTitle;
  std::string FileName;
  std::string FileTitle;
  // Pairs written as description " | " pattern, e.g. "Tesrin Wyrel (*.twm) | *.twm".
  std::string Filter;
  std::string InitDir;
  std::int32_t FilterIndex = 0;
  QWidget* Parent = nullptr;

  void ShowOpen() { show(false); }
  void ShowSave() { show(true); }

 private:
  void show(bool save);
  Prompter& prompter_;
};

// "A | a | B | b" in the form the Qt dialogs take: "A (a);;B (b)".
std::string QtFilterFromPairs(const std::string& pairs);

}  // namespace wyrel::app
