#include "text/ini_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wyrel::ini {
namespace {

// Each line as "section|key|value" for key lines, "[section]" for headers, "section|text" for
// the rest.
std::vector<std::string> Read(std::string_view content, Style style) {
  std::vector<std::string> out;
  ForEachLine(content, style, [&](const Line& line) {
    if (line.header) {
      out.push_back("[" + std::string(line.section) + "]");
    } else if (line.hasKey) {
      out.push_back(std::string(line.section) + "|" + line.key + "|" + std::string(line.value));
    } else {
      out.push_back(std::string(line.section) + "|" + std::string(line.text));
    }
  });
  return out;
}

// The files the program writes are read as they are: blanks belong to keys and values, a
// value keeps every "=" after the first, and "[ x ]" or ";x" mean nothing special but a header
// needs both brackets at the line's ends.
TEST(IniLines, VerbatimTakesLinesAsTheyAre) {
  const std::string content =
      "Name=Ann\r\n[General]\r\nScript= a b \r\n Port=5\r\nurl=x=y\r\n;Note=1\r\n\r\n"
      "[ Ignores ]\r\nsomeone\r\n[\r\n";
  EXPECT_EQ(
      Read(content, Style::Verbatim),
      (std::vector<std::string>{"|name|Ann", "[general]", "general|script| a b ", "general| port|5",
                                "general|url|x=y", "general|;note|1", "general|", "[ ignores ]",
                                " ignores |someone", " ignores |["}));
}

// settings.ini is edited by hand: blanks around lines, names, keys and values are dropped,
// comments and blank lines are skipped.
TEST(IniLines, EditedDropsBlanksAndComments) {
  const std::string content =
      "  [ Server ]  \nAddress = a.example \n; Port=1\n# Port=2\n\n PORT=6500\nlone\r[help]\r"
      "ForumUrl=https://x=y";
  EXPECT_EQ(Read(content, Style::Edited),
            (std::vector<std::string>{"[server]", "server|address|a.example", "server|port|6500",
                                      "server|lone", "[help]", "help|forumurl|https://x=y"}));
}

TEST(IniLines, KeyOfIsTheLowerCaseTextBeforeTheFirstEquals) {
  EXPECT_EQ(KeyOf("PassWord=a=b"), "password");
  EXPECT_EQ(KeyOf("=x"), "");
  EXPECT_EQ(KeyOf("no key"), "");
}

}  // namespace
}  // namespace wyrel::ini
