/*
 * Checks how settings text becomes a Settings record, and what is left in place when the text or
 * the file is of no use. Most tests hand text straight to ParseSettings and look at both the
 * record and the messages sent to the log callback; the last goes through ReadSettings and a bot's
 * program folder. A default-built Settings is the yardstick throughout: a refused value must leave
 * the record equal to it. Parsing changes the record it is given, so each case starts from a fresh
 * one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bot/settings_file.h"
#include "doubles.h"
#include "platform/files.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;

// Covers the server, update, help, console, script and connection values. The four limits for
// dream entries, variables, variable bytes and data file bytes are not compared here, so the range
// test checks them itself. EXPECT rather than ASSERT lets one run report each field that differs.
void ExpectSame(const Settings& a, const Settings& b) {
  EXPECT_EQ(a.serverAddresses, b.serverAddresses);
  EXPECT_EQ(a.ports, b.ports);
  EXPECT_EQ(a.updateVersionUrl, b.updateVersionUrl);
  EXPECT_EQ(a.updatePackageUrl, b.updatePackageUrl);
  EXPECT_EQ(a.helpForumName, b.helpForumName);
  EXPECT_EQ(a.helpForumUrl, b.helpForumUrl);
  EXPECT_EQ(a.consoleScrollback, b.consoleScrollback);
  EXPECT_EQ(a.substitutionLimit, b.substitutionLimit);
  EXPECT_EQ(a.backlogBytes, b.backlogBytes);
}

TEST(Settings, DefaultsNameTheServerFirstAndOfferTheDialogsPorts) {
  const Settings s;
  EXPECT_EQ(s.serverAddresses,
            (std::vector<std::string>{"lightbringer.furcadia.com", "127.0.0.1"}));
  EXPECT_EQ(s.ports, (std::vector<std::string>{"80", "6000"}));
  EXPECT_EQ(s.updateVersionUrl.rfind("https://", 0), 0u);
  EXPECT_EQ(s.updatePackageUrl.rfind("https://", 0), 0u);
}

TEST(Settings, TheShippedFileHoldsTheBuiltInDefaults) {
  const char* source = std::getenv("WYREL_SOURCE_DIR");
  // Without the environment variable the root is found from this source file: three parent steps
  // take tests/bot/settings_file_test.cpp to the folder that holds data.
  const fs::path data = source
                            ? fs::path(source) / "data"
                            : fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
  std::string bytes;
  ASSERT_TRUE(files::ReadBytes(data / "settings.ini", bytes));
  Settings read;
  // The compared fields are emptied first. Otherwise a key absent from the shipped file would keep
  // its built-in value and the comparison would pass without the file having supplied it.
  read.serverAddresses.clear();
  read.ports.clear();
  read.updateVersionUrl = read.updatePackageUrl = read.helpForumName = read.helpForumUrl = "";
  read.consoleScrollback = 0;
  read.substitutionLimit = 0;
  read.backlogBytes = 0;
  std::vector<std::string> logs;
  ParseSettings(bytes, read, [&](const std::string& m) { logs.push_back(m); });
  ExpectSame(read, Settings{});
  EXPECT_TRUE(logs.empty());
}

// The first Address replaces the default list and the second adds to it, so two lines give exactly
// two entries. PackageUrl is not in the text and keeps its default. An unknown key and an Address
// under a foreign section change nothing, and a null log callback is accepted.
TEST(Settings, KeysAndSectionsIgnoreCaseAndBlanks) {
  Settings s;
  ParseSettings(
      "[SERVER]\r\n ADDRESS = game.example\r\naddress=10.0.0.2\r\nPort= 22 \r\n"
      "[update]\r\nVersionURL=https://u.example/v\r\n[Help]\r\nForumName=  The Forum \r\n"
      "ForumUrl=https://f.example\r\n[Console]\r\nScrollback=250\r\nUnknown=1\r\n"
      "[script]\r\n substitutionLIMIT = 4096\r\n"
      "[connection]\r\nbacklog = 65536\r\n"
      "[Other]\r\nAddress=not.here\r\n",
      s, nullptr);
  EXPECT_EQ(s.serverAddresses, (std::vector<std::string>{"game.example", "10.0.0.2"}));
  EXPECT_EQ(s.ports, std::vector<std::string>{"22"});
  EXPECT_EQ(s.updateVersionUrl, "https://u.example/v");
  EXPECT_EQ(s.updatePackageUrl, Settings{}.updatePackageUrl);
  EXPECT_EQ(s.helpForumName, "The Forum");
  EXPECT_EQ(s.helpForumUrl, "https://f.example");
  EXPECT_EQ(s.consoleScrollback, 250);
  EXPECT_EQ(s.substitutionLimit, 4096u);
  EXPECT_EQ(s.backlogBytes, 65536u);
}

// Each text holds one bad line and must give exactly one message. The cases cover a wrong scheme,
// an address with no host, trailing letters, a sign, an empty value, and numbers below or above
// the range.
TEST(Settings, UnusableValuesKeepTheDefaultsAndAreReported) {
  const char* lines[] = {
      "[Update]\r\nVersionUrl=http://plain.example/v",
      "[Update]\r\nPackageUrl=ftp://x",
      "[Update]\r\nPackageUrl=https://",
      "[Server]\r\nPort=0",
      "[Server]\r\nPort=40000",
      "[Server]\r\nPort=80a",
      "[Server]\r\nPort=-80",
      "[Server]\r\nAddress=",
      "[Console]\r\nScrollback=-5",
      "[Script]\r\nSubstitutionLimit=100",
      "[Script]\r\nSubstitutionLimit=many",
      "[Connection]\r\nBacklog=0",
      "[Connection]\r\nBacklog=many",
      "[Connection]\r\nBacklog=2000000000",
  };
  for (const char* text : lines) {
    SCOPED_TRACE(text);
    Settings s;
    std::vector<std::string> logs;
    ParseSettings(text, s, [&](const std::string& m) { logs.push_back(m); });
    ExpectSame(s, Settings{});
    EXPECT_EQ(logs.size(), 1u);
  }
}

// Each number has a range; a value past it would bring back what the bound is there to stop
// (a substitution limit of 2 GiB makes the doubling line exhaust memory again).
TEST(Settings, NumbersOutsideTheirRangeAreRefusedWithTheRangeNamed) {
  const struct {
    const char* text;
    const char* range;
  } cases[] = {
      {"[Script]\r\nSubstitutionLimit=2147483647", "from 256 to 262144"},
      {"[Script]\r\nSubstitutionLimit=100", "from 256 to 262144"},
      {"[Limits]\r\nDataFileBytes=1e15", "from 1 to 268435456"},
      {"[Limits]\r\nDataFileBytes=0", "from 1 to 268435456"},
      {"[Limits]\r\nDreamEntries=2147483647", "from 1 to 1000000"},
      {"[Limits]\r\nVariables=0", "from 1 to 1000000"},
      {"[Limits]\r\nVariableBytes=1e12", "from 65536 to 4294967296"},
      {"[Console]\r\nScrollback=1e9", "from 1 to 1000000"},
      {"[Record]\r\nLimitMiB=5000", "from 1 to 1024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Settings s;
    std::vector<std::string> logs;
    ParseSettings(c.text, s, [&](const std::string& m) { logs.push_back(m); });
    ExpectSame(s, Settings{});
    // ExpectSame leaves these four out, so without these lines a refused [Limits] value could slip
    // into the record unnoticed.
    EXPECT_EQ(s.maxDreamEntries, Settings{}.maxDreamEntries);
    EXPECT_EQ(s.maxVariables, Settings{}.maxVariables);
    EXPECT_EQ(s.maxVariableBytes, Settings{}.maxVariableBytes);
    EXPECT_EQ(s.maxDataFileBytes, Settings{}.maxDataFileBytes);
    // ASSERT, because the next line reads logs[0], which does not exist if nothing was logged.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(c.range), std::string::npos) << logs[0];
  }
  // Values inside the ranges are stored, and the upper bound itself counts as inside: 262144 is
  // accepted as the substitution limit.
  Settings s;
  ParseSettings(
      "[Limits]\r\nDataFileBytes=1000\r\nDreamEntries=5\r\nVariables=7\r\n"
      "VariableBytes=70000\r\n[Script]\r\nSubstitutionLimit=262144",
      s, nullptr);
  EXPECT_EQ(s.maxDataFileBytes, 1000u);
  EXPECT_EQ(s.maxDreamEntries, 5u);
  EXPECT_EQ(s.maxVariables, 7u);
  EXPECT_EQ(s.maxVariableBytes, 70000u);
  EXPECT_EQ(s.substitutionLimit, 262144u);
}

TEST(Settings, ALongBadValueIsShownByItsHeadOnly) {
  for (const char* head :
       {"[Script]\r\nSubstitutionLimit=", "[Server]\r\nPort=", "[Update]\r\nVersionUrl="}) {
    std::vector<std::string> logs;
    Settings s;
    // 1 << 20 is 1048576 nines, and the closing x makes 1048577 bytes, the length the message must
    // name. The message itself stays under 200 bytes, so a huge value cannot flood the log.
    ParseSettings(head + std::string(1 << 20, '9') + "x", s,
                  [&](const std::string& m) { logs.push_back(m); });
    ASSERT_EQ(logs.size(), 1u) << head;
    EXPECT_LT(logs[0].size(), 200u) << head;
    EXPECT_NE(logs[0].find("(1048577 bytes)"), std::string::npos) << logs[0];
  }
}

TEST(Settings, ReadSettingsFallsBackToTheDefaultsWithoutAFile) {
  test::TestBot t;
  // A port that is not a default is planted first, so the comparison proves that ReadSettings
  // resets the record even when there is no file, instead of leaving old values behind.
  t.bot.settings.ports = {"1"};
  ReadSettings(t.bot);
  ExpectSame(t.bot.settings, Settings{});

  // The file is found although its name is in capitals, and a key made of non-text bytes does not
  // stop the reading. The result is 6500 alone: a second read does not add to the ports of the
  // first.
  t.folder.write("SETTINGS.INI", "[Server]\r\nPort=6500\r\n\xff\xfe=\r\n");
  ReadSettings(t.bot);
  EXPECT_EQ(t.bot.settings.ports, std::vector<std::string>{"6500"});
  EXPECT_EQ(t.bot.settings.serverAddresses, Settings{}.serverAddresses);
}

}  // namespace
}  // namespace wyrel
