// What a line of the game client means, as values: no bot.
#include "net/client_line.h"

#include <gtest/gtest.h>

#include <string>

namespace wyrel {
namespace {

TEST(ReadClientLine, TheLinesTheBotTakesNoteOfAndNoOther) {
  const struct {
    std::string line;
    client::Event expected;
  } cases[] = {
      {"connect Tess|Wyrel secret", client::Login{"Tess|Wyrel"}},
      {"CONNECT Tess", client::Login{"Tess"}},  // the command in any case, no password
      {"connect  secret", client::Login{""}},   // two blanks: no name, the rest is the password
      {"color #SAAAAAAAA123", client::Colors{"#SAAAAAAAA", "1", "2", "3"}},
      {"color #S", client::Colors{"#S", "", "", ""}},
      {"desc A fine bot.", client::Description{"A fine bot."}},
      {"\"&hello there", client::Ampersand{"hello there"}},
      {"\"&", client::Ampersand{""}},
      {"\"hello", std::monostate{}},
      {"connect", std::monostate{}},  // no blank: not the login form
      {"connectTess pw", std::monostate{}},
      {"m 7", std::monostate{}},
      {"", std::monostate{}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadClientLine(c.line), c.expected) << c.line;
}

TEST(ReadClientLine, ItsTextsAreViewsIntoTheLine) {
  const std::string line = "connect Tess secret";
  const auto login = std::get<client::Login>(ReadClientLine(line));
  EXPECT_EQ(login.name.data() - line.data(), 8);
}

}  // namespace
}  // namespace wyrel
