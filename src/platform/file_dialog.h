// The file-dialog object: every file the user picks goes through one, and each remembers the
// last chosen file, which its callers treat as their current file. The properties and their
// rules live here; a host only supplies the dialog itself (pick()).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "text/lists.h"
#include "text/text.h"

namespace wyrel {

class FileDialog {
 public:
  enum class Kind { Open, Save };

  // What a host's dialog is asked to show. The name field starts blank: fileName is never
  // preselected.
  struct Request {
    Kind kind;
    std::string title;
    // (description, pattern) pairs in the order of the filter text.
    std::vector<std::pair<std::string, std::string>> filters;
    std::int32_t filterIndex;
    std::string initialFolder;
    std::intptr_t parent;
  };

  virtual ~FileDialog() = default;

  bool openFailed = false;
  bool saveFailed = false;
  std::string title;
  std::string fileName;
  std::string fileTitle;
  // Pairs written as description " | " pattern, each part joined to the next by " | ".
  std::string filter;
  std::string initialFolder;
  std::int32_t filterIndex = 0;
  std::intptr_t parent = 0;

  void showOpen() { show(Kind::Open, openFailed); }
  void showSave() { show(Kind::Save, saveFailed); }

  // The filter text read as pairs; a pattern left without a description is dropped.
  static std::vector<std::pair<std::string, std::string>> filterPairs(const std::string& filter) {
    const std::vector<std::string> parts = text::Split(filter, std::string_view("\0", 1));
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
      pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
  }

 protected:
  // Shows the dialog; the full path of the chosen file, or nullopt on cancel or failure. Paths
  // of any length are taken whole. The dialog adds no extension (the callers do), accepts the
  // name of a file that does not exist (the callers test for it) and does not ask before a file
  // is replaced.
  virtual std::optional<std::string> pick(const Request& request) = 0;

 private:
  void show(Kind kind, bool& error) {
    // The system dialog takes the pairs NUL-separated, and the property keeps that form.
    filter = text::ReplaceAll(filter, " | ", std::string(1, '\0'));
    const Request request{kind, title, filterPairs(filter), filterIndex, initialFolder, parent};
    const std::optional<std::string> chosen = pick(request);
    if (!chosen || chosen->empty()) {
      error = true;
      return;
    }
    error = false;
    fileName = *chosen;
    fileTitle = files::FileNamePart(*chosen);
  }
};

}  // namespace wyrel
