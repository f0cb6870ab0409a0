#include "app/qt_file_dialog.h"

#include <QDir>

#include "app/prompter.h"
#include "app/qt_text.h"
#include "text/text.h"

namespace wyrel::app {

std::string QtFilter(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [description, pattern] : pairs) {
    std::string shown = description;
    // Qt reads the patterns from the description's trailing parentheses.
    const std::string tail = "(" + pattern + ")";
    if (shown.size() < tail.size() ||
        !text::EqualsIgnoreCase(shown.substr(shown.size() - tail.size()), tail)) {
      shown += " " + tail;
    }
    if (!out.empty()) out += ";;";
    out += shown;
  }
  return out;
}

std::optional<std::string> QtFileDialog::pick(const Request& request) {
  FileRequest file;
  file.save = request.kind == Kind::Save;
  file.title = ToQ(request.title);
  file.filter = ToQ(QtFilter(request.filters));
  file.filterIndex = request.filterIndex > 0 ? request.filterIndex - 1 : 0;
  file.initDir = ToQ(request.initialFolder);
  file.parent = reinterpret_cast<QWidget*>(request.parent);
  const auto chosen = prompter_.chooseFile(file);
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  return FromQ(QDir::toNativeSeparators(*chosen));
}

}  // namespace wyrel::app
