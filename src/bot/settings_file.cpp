#include "bot/settings_file.h"

#include <string>
#include <utility>
#include <vector>

#include "bot/bot.h"
#include "platform/files.h"
#include "text/text.h"

namespace wyrel {

namespace {

bool IsHttps(const std::string& url) {
  return text::EqualsIgnoreCase(text::Left(url, 8), "https://") && url.size() > 8;
}

}  // namespace

bool IsPort(const std::string& value) {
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
  std::string section;
  std::vector<std::string> addresses;
  std::vector<std::string> ports;
  for (const std::string& raw : text::SplitFileLines(content)) {
    const std::string line = text::TrimBlanks(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = text::ToLower(text::TrimBlanks(text::Mid(line, 2, line.size() - 2)));
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = text::ToLower(text::TrimBlanks(line.substr(0, eq)));
    const std::string value = text::TrimBlanks(line.substr(eq + 1));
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
        report("port \"" + value + "\" skipped: not a whole number from 1 to 32767");
      }
    } else if (section == "update" && (key == "versionurl" || key == "packageurl")) {
      if (!IsHttps(value)) {
        report("update address \"" + value + "\" ignored: only https addresses are used");
      } else if (key == "versionurl") {
        settings.updateVersionUrl = value;
      } else {
        settings.updatePackageUrl = value;
      }
    } else if (section == "help" && key == "forumname") {
      if (!value.empty()) settings.helpForumName = value;
    } else if (section == "help" && key == "forumurl") {
      if (!value.empty()) settings.helpForumUrl = value;
    } else if (section == "limits" && key == "datafilebytes") {
      const double bytes = text::ReadNumber(value);
      if (bytes >= 1) {
        settings.maxDataFileBytes = static_cast<std::uintmax_t>(bytes < 1e15 ? bytes : 1e15);
      } else {
        report("data file limit \"" + value + "\" ignored");
      }
    } else if (section == "limits" && key == "dreamentries") {
      const std::int32_t entries = text::RoundToInt32(text::ReadNumber(value));
      if (entries >= 1) {
        settings.maxDreamEntries = static_cast<std::size_t>(entries);
      } else {
        report("dream entry limit \"" + value + "\" ignored");
      }
    } else if (section == "console" && key == "scrollback") {
      const std::int32_t lines = text::RoundToInt32(text::ReadNumber(value));
      if (lines >= 1) {
        settings.consoleScrollback = lines;
      } else {
        report("console scrollback \"" + value + "\" ignored");
      }
    } else if (section == "script" && key == "substitutionlimit") {
      const std::int32_t bytes = text::RoundToInt32(text::ReadNumber(value));
      if (bytes >= kMinSubstitutionLimit) {
        settings.substitutionLimit = static_cast<std::size_t>(bytes);
      } else {
        report("substitution limit \"" + value + "\" ignored: fewer than " +
               text::Decimal(kMinSubstitutionLimit) + " bytes");
      }
    } else if (section == "record" && key == "limitmib") {
      const double mib = text::ReadNumber(value);
      if (mib >= 1 && mib <= 1024) {
        settings.recordLimitBytes = static_cast<std::uint64_t>(mib * 1024 * 1024);
      } else {
        report("recording limit \"" + value + "\" ignored: not from 1 to 1024 MiB");
      }
    } else if (section == "connection" && key == "backlog") {
      const double bytes = text::ReadNumber(value);
      if (bytes >= 1 && bytes <= 1024.0 * 1024 * 1024) {
        settings.backlogBytes = static_cast<std::size_t>(bytes);
      } else {
        report("connection backlog \"" + value + "\" ignored: not a byte count from 1 to 1 GiB");
      }
    }
  }
  if (!addresses.empty()) settings.serverAddresses = std::move(addresses);
  if (!ports.empty()) settings.ports = std::move(ports);
}

void ReadSettings(Bot& bot) {
  Settings settings;
  const auto path = bot.programFolder / kSettingsFile;
  if (files::Exists(path)) {
    std::string content;
    std::string why;
    if (files::ReadText(files::ResolveExisting(path), content, files::kDefaultMaxReadBytes, &why)) {
      ParseSettings(content, settings, [&bot](const std::string& m) { bot.Log(m); });
    } else {
      bot.Log("cannot read " + path.string() + " (" + why + "); using the built-in settings");
    }
  }
  bot.settings = std::move(settings);
}

}  // namespace wyrel
