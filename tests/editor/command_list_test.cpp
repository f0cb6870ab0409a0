#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "doubles.h"
#include "editor/command_list.h"
#include "platform/files.h"
#include "script/trigger_line.h"
#include "text/text.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;

fs::path DataFolder() {
  if (const char* source = std::getenv("WYREL_SOURCE_DIR")) return fs::path(source) / "data";
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}

std::string ReadData(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(files::ReadBytes(DataFolder() / name, bytes)) << name;
  return bytes;
}

TEST(CommandListLine, OnlyTriggerHeadsOfTheThreeCategoriesAreUsed) {
  using C = CommandCategory;
  const struct {
    const char* line;
    std::optional<C> category;
  } cases[] = {
      {"(0:0) When the script has been loaded or saved,", C::Cause},
      {"(1:12) and the look description contains {text},", C::Condition},
      {"(5:91) in the section {section} ...", C::Effect},
      {"(0:1234) the ) at position 8", C::Cause},
      {"(5:12345) the ) at position 9", std::nullopt},
      {"(12:3) a two-digit category counts by its first digit", C::Condition},
      {"(50:3) likewise", C::Effect},
      {"(123:4) the colon at position 5", std::nullopt},
      {"(7:1) another category", std::nullopt},
      {"(x:1) no digit", std::nullopt},
      {" (0:1) a blank first", std::nullopt},
      {"(0:1)no blank after the parenthesis", std::nullopt},
      {"(0;1) no colon", std::nullopt},
      {"* a comment", std::nullopt},
      {"", std::nullopt},
      {"(", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CommandLineCategory(c.line), c.category);
  }
}

TEST(CommandList, KeepsFileOrderWithinEachCategory) {
  const CommandTree tree = ParseCommandList(
      "(5:1) b\r\n(0:1) a\r\ncomment\r\n\r\n(5:0) c\n(1:9) d\r(0:0) e\r\n(9:0) dropped\r\n");
  EXPECT_EQ(tree.causes, (std::vector<std::string>{"(0:1) a", "(0:0) e"}));
  EXPECT_EQ(tree.conditions, std::vector<std::string>{"(1:9) d"});
  EXPECT_EQ(tree.effects, (std::vector<std::string>{"(5:1) b", "(5:0) c"}));
}

TEST(CommandList, IsReadFromTheProgramFolderInAnyCapitals) {
  test::TestBot t;
  EXPECT_TRUE(ReadCommandList(t.bot).causes.empty());
  t.folder.write("WSLIST.WS", "(0:0) x\r\n");
  EXPECT_EQ(ReadCommandList(t.bot).causes, std::vector<std::string>{"(0:0) x"});
}

// The shipped command list: every cause, condition and effect once, in number order, each a
// trigger line of its category.
TEST(ShippedCommandList, ListsEveryCommandOnceInNumberOrder) {
  const std::string bytes = ReadData("wslist.ws");
  const std::vector<std::string> lines = text::SplitFileLines(bytes);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(text::JoinCrLf(lines) + "\r\n", bytes) << "lines end with CR LF";

  const CommandTree tree = ParseCommandList(bytes);
  EXPECT_EQ(tree.causes.size() + tree.conditions.size() + tree.effects.size(), lines.size())
      << "every line is a command";

  const struct {
    int category;
    const std::vector<std::string>& lines;
    int count;
  } categories[] = {{0, tree.causes, 49}, {1, tree.conditions, 135}, {5, tree.effects, 92}};
  for (const auto& c : categories) {
    SCOPED_TRACE(c.category);
    ASSERT_EQ(static_cast<int>(c.lines.size()), c.count);
    for (int n = 0; n < c.count; ++n) {
      const std::string& line = c.lines[static_cast<std::size_t>(n)];
      SCOPED_TRACE(line);
      const auto head = ReadTriggerLine(line);
      ASSERT_TRUE(head.has_value());
      EXPECT_EQ(head->category, c.category);
      EXPECT_EQ(head->number, n);
      EXPECT_EQ(text::TrimBlanks(line), line);
      // Braces come in pairs and do not nest, so each placeholder is a parameter of its own.
      int open = 0;
      for (char ch : line) {
        if (ch == '{') ++open;
        if (ch == '}') --open;
        EXPECT_TRUE(open == 0 || open == 1);
      }
      EXPECT_EQ(open, 0);
    }
  }
}

// The timer event matches every cause line that carries digits after its prefix: an inserted
// cause must not fire every few seconds until its author edits it.
TEST(ShippedCommandList, NoCauseCarriesADigit) {
  for (const std::string& line : ParseCommandList(ReadData("wslist.ws")).causes) {
    const std::string words = line.substr(line.find(") ") + 2);
    const bool digit = words.find_first_of("0123456789") != std::string::npos;
    EXPECT_EQ(digit, false) << line;
  }
}

// A cause raised by one kind of game line only must name that kind: other lines that begin
// with the same word raise nothing, and the author must not be led to expect otherwise.
TEST(ShippedCommandList, CausesOfOneLineKindNameThatKind) {
  const CommandTree tree = ParseCommandList(ReadData("wslist.ws"));
  const struct {
    std::size_t cause;
    const char* names;
  } cases[] = {
      {11, "([#"},
      {30, "system message beginning \"You\""},
      {31, "([* beginning \"Your\""},
      {34, "system message beginning \"Player\""},
  };
  for (const auto& c : cases) {
    ASSERT_LT(c.cause, tree.causes.size());
    EXPECT_NE(tree.causes[c.cause].find(c.names), std::string::npos) << tree.causes[c.cause];
  }
}

TEST(ShippedCommandList, EffectsShowTheirTwoParameterForms) {
  const CommandTree tree = ParseCommandList(ReadData("wslist.ws"));
  const std::map<int, const char*> joined{{11, "} to {"}, {64, "} to {"}, {68, "} and store {"}};
  for (const auto& [n, phrase] : joined) {
    EXPECT_NE(tree.effects[static_cast<std::size_t>(n)].find(phrase), std::string::npos)
        << tree.effects[static_cast<std::size_t>(n)];
  }
  // A position is written as two brace pairs.
  for (int n : {24, 86}) {
    const std::string& line = tree.effects[static_cast<std::size_t>(n)];
    EXPECT_NE(line.find("{x},{y}"), std::string::npos) << line;
  }
  // Unsharing with the triggering furre acts only when the line holds a brace pair.
  EXPECT_NE(tree.effects[41].find("{}"), std::string::npos);
}

// How many brace pairs each command's parameter form takes: {first, last, pairs} over the
// numbers of a category; a line must show exactly that many placeholders.
struct PairRun {
  int first, last, pairs;
};

int BracePairs(const std::string& line) {
  int pairs = 0;
  for (char ch : line) pairs += ch == '{';
  return pairs;
}

TEST(ShippedCommandList, EveryLineShowsThePlaceholdersItsFormReads) {
  const CommandTree tree = ParseCommandList(ReadData("wslist.ws"));
  const std::vector<PairRun> causes{{0, 44, 0}, {45, 45, 1}, {46, 48, 0}};
  const std::vector<PairRun> conditions{{0, 13, 1},    {14, 69, 0},   {70, 81, 1},   {82, 83, 0},
                                        {84, 85, 1},   {86, 95, 2},   {96, 97, 1},   {98, 99, 2},
                                        {100, 101, 1}, {102, 106, 2}, {107, 111, 1}, {112, 122, 2},
                                        {123, 124, 3}, {125, 126, 0}, {127, 132, 1}, {133, 134, 2}};
  const std::vector<PairRun> effects{
      {0, 1, 0},   {2, 2, 1},   {3, 7, 0},   {8, 10, 1},  {11, 11, 2}, {12, 15, 1}, {16, 21, 0},
      {22, 23, 1}, {24, 24, 2}, {25, 31, 0}, {32, 32, 1}, {33, 33, 0}, {34, 34, 1}, {35, 35, 0},
      {36, 37, 1}, {38, 39, 0}, {40, 44, 1}, {45, 45, 0}, {46, 46, 1}, {47, 52, 0}, {53, 54, 2},
      {55, 61, 0}, {62, 63, 1}, {64, 64, 2}, {65, 65, 0}, {66, 66, 1}, {67, 67, 0}, {68, 72, 2},
      {73, 74, 4}, {75, 78, 3}, {79, 79, 2}, {80, 81, 0}, {82, 85, 1}, {86, 86, 2}, {87, 89, 0},
      {90, 90, 1}, {91, 91, 3}};
  const struct {
    const std::vector<std::string>& lines;
    const std::vector<PairRun>& runs;
  } categories[] = {{tree.causes, causes}, {tree.conditions, conditions}, {tree.effects, effects}};
  for (const auto& c : categories) {
    std::size_t covered = 0;
    for (const PairRun& run : c.runs) {
      for (int n = run.first; n <= run.last; ++n, ++covered) {
        ASSERT_LT(static_cast<std::size_t>(n), c.lines.size());
        const std::string& line = c.lines[static_cast<std::size_t>(n)];
        EXPECT_EQ(BracePairs(line), run.pairs) << line;
      }
    }
    EXPECT_EQ(covered, c.lines.size());
  }
}

}  // namespace
}  // namespace wyrel
