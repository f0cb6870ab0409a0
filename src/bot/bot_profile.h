// The loaded bot profile and the two ways the rest of the engine asks its name lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wyrel {

class BotProfile {
 public:
  // The two paths carry a companion: the file-name part as the file system reports it (empty
  // when there is no file), recomputed in the same step as the path.
  void setFurcadiaClient(const std::string& path);
  void setFurcadiaCharacter(const std::string& path);
  const std::string& furcadiaClient() const { return furcadiaClient_; }
  const std::string& furcadiaClientFile() const { return furcadiaClientFile_; }
  const std::string& furcadiaCharacter() const { return furcadiaCharacter_; }
  const std::string& furcadiaCharacterFile() const { return furcadiaCharacterFile_; }

  std::string owners;  // names joined by ", ", "|" for blanks inside a name
  std::string maps;    // the active maps, joined the same way
  std::vector<std::string> ignores;
  bool logo = false;
  std::int16_t connectClient = 0;
  std::int16_t closeClient = 0;
  std::int16_t port = 0;
  // The game server the user chose for this bot ("Address=", written only when chosen, so that
  // a profile without one reads the same in older versions); empty: the first of the settings.
  std::string address;
  bool profileChanged = false;

 private:
  std::string furcadiaClient_;
  std::string furcadiaClientFile_;
  std::string furcadiaCharacter_;
  std::string furcadiaCharacterFile_;
};

// True when `name` is one of the entries of a list joined by ", " ("|" and blank alike, letter
// case ignored, entries not trimmed).
bool ListContains(const std::string& list, const std::string& name);

// True when `name` is an entry of the profile's ignore list.
bool IsIgnored(const BotProfile& profile, std::string_view name);

}  // namespace wyrel
