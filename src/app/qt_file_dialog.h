// The file dialog object on the system's Open and Save dialogs, shown through the program's
// Prompter. `parent` holds the owner window's QWidget pointer.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_dialog.h"

namespace wyrel::app {

class Prompter;

class QtFileDialog : public FileDialog {
 public:
  explicit QtFileDialog(Prompter& prompter) : prompter_(prompter) {}

  void setParentWidget(QWidget* widget) { parent = reinterpret_cast<std::intptr_t>(widget); }
  QWidget* parentWidget() const { return reinterpret_cast<QWidget*>(parent); }

 protected:
  std::optional<std::string> pick(const Request& request) override;

 private:
  Prompter& prompter_;
};

// The (description, pattern) pairs in the form the Qt dialogs take: "A (a);;B (b)".
std::string QtFilter(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace wyrel::app
