/*
 * Shows a file dialog from the settings held in the object's public fields and writes the choice
 * back into them. The filter pairs are first rewritten into Qt's form, then the Prompter gets the
 * request. FileName and FileTitle change only when a file was chosen, so a cancelled dialog sets
 * the error flag and keeps the earlier file.
 */
#include "app/clsCD.h"

#include <QDir>
#include <vector>

#include "app/prompter.h"
#include "app/qt_text.h"
#include "platform/files.h"
#include "text/text.h"

namespace wyrel::app {

std::string QtFilterFromPairs(const std::string& pairs) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    const auto at = pairs.find(" | ", from);
    parts.push_back(pairs.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 3;
  }
  std::string out;
  // Takes two parts at a time; a last description without a pattern is dropped, so "A | a | B"
  // gives "A (a)".
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = parts[i];
    const std::string& pattern = parts[i + 1];
    // Qt reads the patterns from the description's trailing parentheses.
    const std::string tail = "(" + pattern + ")";
    if (description.size() < tail.size() ||
        !text::EqualsIgnoreCase(description.substr(description.size() - tail.size()), tail)) {
      description += " " + tail;
    }
    if (!out.empty()) out += ";;";
    out += description;
  }
  return out;
}

void clsCD::show(bool save) {
  FileRequest request;
  request.save = save;
  request.title = ToQ(DialogTitle);
  request.filter = ToQ(QtFilterFromPairs(Filter));
  // FilterIndex counts from one and the request from zero: 2 becomes 1, while 1, 0 and negative
  // values give 0.
  request.filterIndex = FilterIndex > 0 ? FilterIndex - 1 : 0;
  request.initDir = ToQ(InitDir);
  request.parent = Parent;
  const auto chosen = prompter_.chooseFile(request);
  bool& error = save ? SaveErr : OpenErr;
  if (!chosen || chosen->isEmpty()) {
    error = true;
    return;
  }
  error = false;
  FileName = FromQ(QDir::toNativeSeparators(*chosen));
  FileTitle = files::FileNamePart(FileName);
}

}  // namespace wyrel::app
