/*
 * Keeps each path together with its looked-up file name, and matches names against the profile's
 * lists.
 */
#include "bot/bot_profile.h"

#include "platform/files.h"
#include "text/lists.h"
#include "text/names.h"
#include "text/text.h"

namespace wyrel {

// An empty path clears the file name without asking the file system.
void BotProfile::setFurcadiaClient(const std::string& path) {
  furcadiaClient_ = path;
  furcadiaClientFile_ = path.empty() ? std::string() : files::LookupFileName(path);
}

void BotProfile::setFurcadiaCharacter(const std::string& path) {
  furcadiaCharacter_ = path;
  furcadiaCharacterFile_ = path.empty() ? std::string() : files::LookupFileName(path);
}

namespace {
// The ignore list compares in lower case ("|" and blank alike).
std::string Folded(std::string_view name) {
  return text::ToLower(text::ReplaceAll(name, "|", " "));
}
}  // namespace

bool ListContains(const std::string& list, const std::string& name) {
  return text::ForEachListEntry(
      list, [&name](std::string_view entry) { return NamesEqual(entry, name); });
}

// Both sides are folded, so "Ann|Lee" matches "ann lee"; the whole name must match, and an empty
// list ignores nobody.
bool IsIgnored(const BotProfile& profile, std::string_view name) {
  const std::string wanted = Folded(name);
  for (const auto& entry : profile.ignores) {
    if (Folded(entry) == wanted) return true;
  }
  return false;
}

}  // namespace wyrel
