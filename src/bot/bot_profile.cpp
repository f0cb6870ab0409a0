#include "bot/bot_profile.h"

#include "platform/files.h"
#include "text/text.h"

namespace wyrel {

void BotProfile::setFurcadiaClient(const std::string& path) {
  furcadiaClient_ = path;
  furcadiaClientFile_ = path.empty() ? std::string() : files::LookupFileName(path);
}

void BotProfile::setFurcadiaCharacter(const std::string& path) {
  furcadiaCharacter_ = path;
  furcadiaCharacterFile_ = path.empty() ? std::string() : files::LookupFileName(path);
}

namespace {
std::string Folded(const std::string& name, bool upper) {
  const std::string blanks = text::ReplaceAll(name, "|", " ");
  return upper ? text::ToUpper(blanks) : text::ToLower(blanks);
}
}  // namespace

bool ListContains(const std::string& list, const std::string& name) {
  if (list.empty()) return false;
  const std::string wanted = Folded(name, true);
  std::size_t from = 0;
  while (true) {
    const auto at = list.find(", ", from);
    const std::string entry =
        list.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (Folded(entry, true) == wanted) return true;
    if (at == std::string::npos) return false;
    from = at + 2;
  }
}

bool IsIgnored(const BotProfile& profile, const std::string& name) {
  const std::string wanted = Folded(name, false);
  for (const auto& entry : profile.ignores) {
    if (Folded(entry, false) == wanted) return true;
  }
  return false;
}

}  // namespace wyrel
