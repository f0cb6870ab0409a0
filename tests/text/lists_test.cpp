#include "text/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wyrel::text {
namespace {

using Pieces = std::vector<std::string>;

// A name list has no entries when empty; a split text always has one piece. Entries are taken
// whole, so blanks and empty entries survive a round trip.
TEST(Lists, SplitAndJoinKeepEveryEntry) {
  struct Case {
    std::string_view list;
    Pieces entries;
  };
  const Case cases[] = {
      {"", {}},
      {"Ann", {"Ann"}},
      {"Ann, Bo|b,  Cy ", {"Ann", "Bo|b", " Cy "}},
      {"Ann, , Bob", {"Ann", "", "Bob"}},
      {"Ann, ", {"Ann", ""}},
      {", Ann", {"", "Ann"}},
      {"Ann,Bob", {"Ann,Bob"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitList(c.list), c.entries) << c.list;
    EXPECT_EQ(JoinList(c.entries), c.list) << c.list;
  }
  EXPECT_EQ(Split("", ", "), Pieces{""});
  EXPECT_EQ(Split("a|b||", "|"), (Pieces{"a", "b", "", ""}));
  EXPECT_EQ(Split("a|b", ""), Pieces{"a|b"});
  EXPECT_EQ(Split(std::string_view("x\0y", 3), std::string_view("\0", 1)), (Pieces{"x", "y"}));
}

TEST(Lists, ForEachListEntryStopsAtTheFirstYes) {
  std::vector<std::string> seen;
  const bool found = ForEachListEntry("a, b, c", [&](std::string_view entry) {
    seen.emplace_back(entry);
    return entry == "b";
  });
  EXPECT_TRUE(found);
  EXPECT_EQ(seen, (Pieces{"a", "b"}));
  EXPECT_FALSE(ForEachListEntry("", [](std::string_view) { return true; }));
}

}  // namespace
}  // namespace wyrel::text
