#include "app/qt_file_dialog.h"

#include <QDir>
#include <algorithm>

#include "app/prompter.h"
#include "app/qt_text.h"
#include "text/text.h"

namespace wyrel::app {

namespace {

bool EndsWithIgnoreCase(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && text::EqualsIgnoreCase(s.substr(s.size() - tail.size()), tail);
}

// The system dialog separates several patterns with ";", Qt's with blanks.
std::string QtPatterns(const std::string& pattern) {
  std::string out;
  std::size_t from = 0;
  while (from <= pattern.size()) {
    const auto at = std::min(pattern.find(';', from), pattern.size());
    const std::string piece = text::TrimBlanks(pattern.substr(from, at - from));
    if (!piece.empty()) out += (out.empty() ? "" : " ") + piece;
    from = at + 1;
  }
  return out;
}

}  // namespace

std::string QtFilter(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [description, pattern] : pairs) {
    std::string shown = description;
    // Qt reads the patterns from the description's trailing parentheses, so they must be there
    // and in its own form.
    const std::string written = "(" + pattern + ")";
    const std::string tail = "(" + QtPatterns(pattern) + ")";
    if (EndsWithIgnoreCase(shown, written)) {
      shown = shown.substr(0, shown.size() - written.size()) + tail;
    } else if (!EndsWithIgnoreCase(shown, tail)) {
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
  file.initDir = QString::fromLocal8Bit(request.initialFolder.data(),
                                        static_cast<qsizetype>(request.initialFolder.size()));
  file.parent = reinterpret_cast<QWidget*>(request.parent);
  const auto chosen = prompter_.chooseFile(file);
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  // A path is handed to the file system, which takes it in the system's own 8-bit form.
  const QByteArray path = QDir::toNativeSeparators(*chosen).toLocal8Bit();
  return std::string(path.constData(), static_cast<std::size_t>(path.size()));
}

}  // namespace wyrel::app
