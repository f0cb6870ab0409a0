// The settings the program needs but the profile does not hold: the game server, the update
// addresses and the help forum. Read from "settings.ini" next to the program, falling back to
// these compiled-in defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wyrel {

class Bot;

inline constexpr const char* kSettingsFile = "settings.ini";

// The highest port a profile can hold (its Port= is a 16-bit signed number).
inline constexpr int kMaxPort = 32767;

// A port as the settings, the profile and the command line take it: a whole number from 1 to
// kMaxPort, digits only.
bool IsPort(const std::string& value);
// Below this a bound on substituted lines would cut ordinary commands; above the other, one
// line could make several times the longest line the game can send, and each substitution of
// it more again.
inline constexpr int kMinSubstitutionLimit = 256;
inline constexpr int kMaxSubstitutionLimit = 4 * 64 * 1024;
// The ranges of the other numeric settings: each is read whole into memory or kept in it.
inline constexpr double kMaxDataFileBytes = 256.0 * 1024 * 1024;
inline constexpr double kMaxDreamEntries = 1000000;
inline constexpr double kMaxScrollback = 1000000;
inline constexpr double kMaxVariables = 1000000;
inline constexpr double kMinVariableBytes = 64.0 * 1024;
inline constexpr double kMaxVariableBytes = 4096.0 * 1024 * 1024;

struct Settings {
  // The game server: the name first, then the numeric address.
  std::vector<std::string> serverAddresses{"lightbringer.furcadia.com", "127.0.0.1"};
  // The ports the configuration dialog offers.
  std::vector<std::string> ports{"80", "6000"};
  std::string updateVersionUrl = "https://tesrinwyrel.example.org/version.txt";
  std::string updatePackageUrl = "https://tesrinwyrel.example.org/download";
  std::string helpForumName = "Tesrin Wyrel forum";
  std::string helpForumUrl = "https://tesrinwyrel.example.org/forum";
  int consoleScrollback = 10000;
  // How long a substituted line or a variable's value may grow: the bound a received line has.
  std::size_t substitutionLimit = 64 * 1024;
  // A data file larger than this is treated as unreadable.
  std::uintmax_t maxDataFileBytes = 16 * 1024 * 1024;
  // The dream positions of a map kept at most; the oldest go first.
  std::size_t maxDreamEntries = 10000;
  // The script variables there may be at most, and the bytes of their names and values
  // together: remote players can make variables, one per line.
  std::size_t maxVariables = 100000;
  std::size_t maxVariableBytes = 64 * 1024 * 1024;
  // A session recording stops once it has grown to this many bytes.
  std::uint64_t recordLimitBytes = 100ULL * 1024 * 1024;
  // The bytes the bot lets wait for a peer that does not read (the game client, or the server
  // the bot answers) before it stops reading from the side that makes them; it reads again once
  // they have drained below this.
  std::size_t backlogBytes = 1024 * 1024;
};

// Reads a settings text over `settings`. Sections and keys are compared without regard to
// letter case, blanks around keys and values are dropped, unknown sections and keys are
// skipped. Repeated "Address=" and "Port=" lines make the lists, in file order, replacing the
// defaults when the file gives at least one usable entry. Values that cannot be used (a port
// outside 1 to 32767, an update address that is not https, an empty name, a number outside the
// range of its setting) keep the default and are reported through `log`, a number's report
// naming the range and a long value shown by its head only.
void ParseSettings(const std::string& content, Settings& settings,
                   const std::function<void(const std::string&)>& log);

// bot.settings from "settings.ini" in the program folder; the compiled-in defaults when the
// file is missing or cannot be read (the latter is logged).
void ReadSettings(Bot& bot);

}  // namespace wyrel
