/*
 * Checks the conditions on map names, visitors and game time. The fixture sets a known place and
 * time, and the tests put condition lines to it, replacing single fields where a case needs
 * another state. None of these conditions depends on the event, so the events passed in are
 * arbitrary. A line without readable braces makes a condition and its negation both false, except
 * for the half-day marks, which take no parameter.
 */
#include <gtest/gtest.h>

#include <string>

#include "ask_condition.h"
#include "doubles.h"
#include "script/evaluate_condition.h"

namespace wyrel {
namespace {

class PlaceConditions : public ::testing::Test {
 protected:
  PlaceConditions() {
    GameState& g = t.bot.game;
    g.mapName = "Allegria|Island";
    g.previousMapName = "Vinca";
    g.fstHour = 7;
    g.fstMinute = 5;
    g.fstSecond = 0;
    g.fstMedian = "PM";
  }
  test::TestBot t;
};

struct Case {
  const char* line;
  bool expected;
};

// Names are compared whole, with bars read as blanks. Two brace pairs do not make two names:
// {Allegria} {Island} gives the text "Allegria} {Island", which is no map.
TEST_F(PlaceConditions, MapNames) {
  const Case cases[] = {
      {"(1:70) {allegria island}", true}, {"(1:71) {allegria island}", false},
      {"(1:70) {Allegria|Island}", true}, {"(1:70) {Allegria}", false},
      {"(1:71) {Vinca}", true},           {"(1:72) {VINCA}", true},
      {"(1:73) {VINCA}", false},          {"(1:72) {Allegria|Island}", false},
      {"(1:73) {Allegria|Island}", true}, {"(1:70) {[map]}", true},
      {"(1:72) {[previousmap]}", true},   {"(1:70) {Allegria} {Island}", false},
      {"(1:70) allegria island", false},  {"(1:71) allegria island", false},
      {"(1:72) {Vinca", false},           {"(1:73) {Vinca", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Ask(t.bot, 15, c.line), c.expected);
  }
}

// The list is split at a comma plus one blank, and each entry is compared whole. "Ann,Bo" is
// therefore a single entry, "Ann, " ends with an empty entry that {} finds, and an empty list has
// no entries at all.
TEST_F(PlaceConditions, VisitorList) {
  struct VisitorCase {
    const char* visitors;
    const char* parameter;
    bool found;
  };
  const VisitorCase cases[] = {
      {"Ann, Some|Body, Cy", "some body", true},
      {"Ann, Some|Body, Cy", "Ann", true},
      {"Ann, Some|Body, Cy", "cy", true},
      {"Ann, Some|Body, Cy", "Some", false},
      {"Ann, Some|Body, Cy", "Ann, Some|Body", false},
      {"", "", false},
      {"", "Ann", false},
      // A comma and two blanks leave a leading blank on the next entry.
      {"Ann,  Bo", "Bo", false},
      {"Ann,  Bo", " bo", true},
      {"Ann,Bo", "Bo", false},
      {"Ann, ", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.visitors) + " / " + c.parameter);
    t.bot.game.visitors = c.visitors;
    EXPECT_EQ(Ask(t.bot, 21, std::string("(1:74) {") + c.parameter + "}"), c.found);
    EXPECT_EQ(Ask(t.bot, 21, std::string("(1:75) {") + c.parameter + "}"), !c.found);
  }
  t.bot.game.visitors = "Ann";
  EXPECT_FALSE(Ask(t.bot, 21, "(1:74) Ann"));
  EXPECT_FALSE(Ask(t.bot, 21, "(1:75) Ann"));
}

// The hour is 7, the minute 5 and the second 0. Empty or non-numeric braces count as 0, so they
// match the second but not the hour. Fractions are kept, so 7.5 is not 7, and the first pair
// decides.
TEST_F(PlaceConditions, GameTimeNumbers) {
  const Case cases[] = {
      {"(1:76) {7}", true},          {"(1:77) {7}", false},  {"(1:76) {07}", true},
      {"(1:76) {7.5}", false},       {"(1:77) {7.5}", true}, {"(1:76) { 7 o'clock}", true},
      {"(1:76) {}", false},          {"(1:78) {5}", true},   {"(1:79) {5}", false},
      {"(1:78) {7}", false},         {"(1:80) {}", true},    {"(1:80) {zero}", true},
      {"(1:81) {0}", false},         {"(1:81) {1}", true},   {"(1:76) {7} {9}", true},
      {"(1:76) {7", false},          {"(1:77) {7", false},   {"(1:77) 7}", false},
      {"(1:76) {[fst.hour]}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Ask(t.bot, 46, c.line), c.expected);
  }
}

// Unlike the names, the mark is compared with its letter case and blanks intact, so "am" and "AM "
// satisfy neither condition.
TEST_F(PlaceConditions, HalfDayMarkExactly) {
  struct MedianCase {
    const char* median;
    bool am, pm;
  };
  const MedianCase cases[] = {
      {"AM", true, false},  {"PM", false, true}, {"am", false, false},
      {"pM", false, false}, {"", false, false},  {"AM ", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.median);
    t.bot.game.fstMedian = c.median;
    EXPECT_EQ(Ask(t.bot, 46, "(1:82) it is morning"), c.am);
    EXPECT_EQ(Ask(t.bot, 46, "(1:83) it is afternoon"), c.pm);
  }
}

// One text, one number and one condition without a parameter stand for the group, over events that
// other conditions treat differently.
TEST_F(PlaceConditions, NoneLooksAtTheEvent) {
  for (const std::int16_t event : {0, 1, 4, 6, 13, 15, 38, 49, -1}) {
    SCOPED_TRACE(event);
    EXPECT_TRUE(Ask(t.bot, event, "(1:70) {allegria island}"));
    EXPECT_TRUE(Ask(t.bot, event, "(1:78) {5}"));
    EXPECT_TRUE(Ask(t.bot, event, "(1:83)"));
  }
}

}  // namespace
}  // namespace wyrel
