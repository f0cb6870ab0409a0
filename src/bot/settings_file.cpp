/*
 * Turns the text of the settings file into a Settings value and hands it to the bot. ReadSettings
 * starts from the defaults and lets ParseSettings overlay the lines it can use, so a rejected
 * value costs only its own setting. Addresses and ports gather into lists, addresses and names are
 * checked one by one, and numbers go through a table that holds the range and destination of each.
 */
#include "bot/settings_file.h"

#include <string>
#include <utility>
#include <vector>

#include "bot/bot.h"
#include "platform/files.h"
#include "text/ini_lines.h"
#include "text/text.h"

namespace wyrel {

namespace {

bool IsHttps(const std::string& url) {
  return text::EqualsIgnoreCase(text::Left(url, 8), "https://") && url.size() > 8;
}

// The cast drops the decimals, so a bound held as 1000000.0 is reported as 1000000.
std::string Figure(double number) {
  return text::Decimal(static_cast<long long>(number));
}

// A numeric setting: where it stands, what it is, the range it takes and where it goes.
struct NumberSetting {
  // Adding a numeric setting takes just a new row in the table below: lookup, range check and
  // report all work from these fields. The range includes both ends.
  const char* section;
  const char* key;
  const char* what;
  const char* unit;
  double low;
  double high;
  void (*store)(Settings&, double);
};

constexpr double kMiB = 1024.0 * 1024.0;

// The stores cast without checking, so each relies on ParseSettings having tested the row's range
// first. The recording limit is multiplied before the cast, so 1.5 MiB would become 1572864 bytes
// rather than 1 MiB.
const NumberSetting kNumberSettings[] = {
    {"limits", "datafilebytes", "data file limit", "a byte count", 1, kMaxDataFileBytes,
     [](Settings& s, double n) { s.maxDataFileBytes = static_cast<std::uintmax_t>(n); }},
    {"limits", "dreamentries", "dream entry limit", "a count", 1, kMaxDreamEntries,
     [](Settings& s, double n) { s.maxDreamEntries = static_cast<std::size_t>(n); }},
    {"limits", "variables", "variable limit", "a count", 1, kMaxVariables,
     [](Settings& s, double n) { s.maxVariables = static_cast<std::size_t>(n); }},
    {"limits", "variablebytes", "variable size limit", "a byte count", kMinVariableBytes,
     kMaxVariableBytes,
     [](Settings& s, double n) { s.maxVariableBytes = static_cast<std::size_t>(n); }},
    {"console", "scrollback", "console scrollback", "a line count", 1, kMaxScrollback,
     [](Settings& s, double n) { s.consoleScrollback = static_cast<int>(n); }},
    {"script", "substitutionlimit", "substitution limit", "a byte count", kMinSubstitutionLimit,
     kMaxSubstitutionLimit,
     [](Settings& s, double n) { s.substitutionLimit = static_cast<std::size_t>(n); }},
    {"record", "limitmib", "recording limit", "a size in MiB", 1, 1024,
     [](Settings& s, double n) { s.recordLimitBytes = static_cast<std::uint64_t>(n * kMiB); }},
    {"connection", "backlog", "connection backlog", "a byte count", 1, 1024 * kMiB,
     [](Settings& s, double n) { s.backlogBytes = static_cast<std::size_t>(n); }},
};

// The comparison is exact, so the names in the table must be spelled in the form in which
// ini::ForEachLine delivers sections and keys. A null result means the key is no numeric setting.
const NumberSetting* FindNumberSetting(const std::string& section, const std::string& key) {
  for (const NumberSetting& row : kNumberSettings) {
    if (section == row.section && key == row.key) return &row;
  }
  return nullptr;
}

}  // namespace

bool IsPort(const std::string& value) {
  // Five characters at most keep std::stol from overflowing, and the digit test below keeps it
  // from throwing. "00080" therefore passes as 80, while "000080" is refused for its length and
  // "32768" for its value.
  if (value.empty() || value.size() > 5) return false;
  for (char c : value) {
    if (!text::IsDigit(c)) return false;
  }
  const long port = std::stol(value);
  return port >= 1 && port <= kMaxPort;
}

void ParseSettings(const std::string& content, Settings& settings,
                   const std::function<void(const std::string&)>& log) {
  const auto report = [&](const std::string& what) {
    if (log) log("settings: " + what);
  };
  // Usable entries are collected apart from the settings, so the default lists stay whole until
  // the entire text has been read.
  std::vector<std::string> addresses;
  std::vector<std::string> ports;
  ini::ForEachLine(content, ini::Style::Edited, [&](const ini::Line& line) {
    if (!line.hasKey) return;
    const std::string section(line.section);
    const std::string& key = line.key;
    const std::string value(line.value);
    if (section == "server" && key == "address") {
      if (value.empty()) {
        report("empty server address skipped");
      } else {
        addresses.push_back(value);
      }
    } else if (section == "server" && key == "port") {
      if (IsPort(value)) {
        ports.push_back(value);
      } else {
        // The range is written out in this message, so it has to change together with kMaxPort.
        report("port \"" + text::Abbreviated(value) +
               "\" skipped: not a whole number from 1 to 32767");
      }
    } else if (section == "update" && (key == "versionurl" || key == "packageurl")) {
      if (!IsHttps(value)) {
        report("update address \"" + text::Abbreviated(value) +
               "\" ignored: only https addresses are used");
      } else if (key == "versionurl") {
        // For settings with a single value a later usable line overwrites an earlier one.
        settings.updateVersionUrl = value;
      } else {
        settings.updatePackageUrl = value;
      }
    } else if (section == "help" && key == "forumname") {
      if (!value.empty()) settings.helpForumName = value;
    } else if (section == "help" && key == "forumurl") {
      // This lookup comes last; when it finds nothing, the line is an unknown key and passes
      // without a report.
      if (!value.empty()) settings.helpForumUrl = value;
    } else if (const NumberSetting* row = FindNumberSetting(section, key)) {
      const double number = text::ReadNumber(value);
      // Written as a test for being inside the range, so that a NaN would fail it too. A
      // scrollback of 0 is reported as: console scrollback "0" ignored: not a line count from 1 to
      // 1000000.
      if (number >= row->low && number <= row->high) {
        row->store(settings, number);
      } else {
        report(std::string(row->what) + " \"" + text::Abbreviated(value) + "\" ignored: not " +
               row->unit + " from " + Figure(row->low) + " to " + Figure(row->high));
      }
    }
  });
  // An empty list means no usable entry came up, and then the previous one stays.
  if (!addresses.empty()) settings.serverAddresses = std::move(addresses);
  if (!ports.empty()) settings.ports = std::move(ports);
}

void ReadSettings(Bot& bot) {
  // Starting from fresh defaults rather than from bot.settings means that a line removed from the
  // file loses its effect at the next read.
  Settings settings;
  const auto path = bot.programFolder / kSettingsFile;
  if (files::Exists(path)) {
    std::string content;
    std::string why;
    if (files::ReadText(files::ResolveExisting(path), content, files::kDefaultMaxReadBytes, &why)) {
      ParseSettings(content, settings, [&bot](const std::string& m) { bot.Log(m); });
    } else {
      bot.Log("cannot read " + files::Narrow(path) + " (" + why + "); using the built-in settings");
    }
  }
  bot.settings = std::move(settings);
}

}  // namespace wyrel
