// The owner, map and ignore lists as the rest of the engine asks them.
#include <gtest/gtest.h>

#include "bot/bot_profile.h"

namespace wyrel {
namespace {

TEST(ListContains, EntriesSplitAtCommaBlankOnly) {
  struct Case {
    const char* list;
    const char* name;
    bool expected;
  } cases[] = {
      {"Some|One, Other", "some one", true},
      {"Some|One, Other", "SOME|ONE", true},
      {"Some|One, Other", "other", true},
      {"Some|One, Other", "some one ", false},  // entries are not trimmed
      {"Some|One,Other", "other", false},       // no blank: one single entry
      {"Some|One,Other", "some one,other", true},
      {"", "", false},
      {"", "anyone", false},
      {"A, , B", "", true},  // an empty entry between two separators
      {"A,  B", " b", true},
      {"A,  B", "b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListContains(c.list, c.name), c.expected) << "[" << c.list << "] " << c.name;
  }
}

TEST(IsIgnored, BarsAndBlanksAlikeInBothDirections) {
  BotProfile profile;
  EXPECT_FALSE(IsIgnored(profile, ""));
  EXPECT_FALSE(IsIgnored(profile, "anyone"));
  profile.ignores = {"Some One", "Pest|Two"};
  EXPECT_TRUE(IsIgnored(profile, "some|one"));
  EXPECT_TRUE(IsIgnored(profile, "PEST TWO"));
  EXPECT_TRUE(IsIgnored(profile, "Pest|two"));
  EXPECT_FALSE(IsIgnored(profile, "Some"));
  EXPECT_FALSE(IsIgnored(profile, "some one "));
}

TEST(BotProfile, ANewRecordHasEmptyLists) {
  BotProfile profile;
  EXPECT_FALSE(ListContains(profile.owners, "x"));
  EXPECT_FALSE(ListContains(profile.maps, ""));
  EXPECT_FALSE(IsIgnored(profile, ""));
}

}  // namespace
}  // namespace wyrel
