/*
 * Checks how a file dialog turns its properties into a request and what it leaves in them
 * afterwards, using a double that records the requests and is told beforehand what to choose or to
 * cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scripted_dialog.h"

namespace wyrel {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(FileDialog, TheFilterTextGivesItsPairs) {
  test::ScriptedDialog d;
  d.Filter = "Tesrin Wyrel (*.twm) | *.twm | All files (*.*) | *.*";
  d.FilterIndex = 1;
  d.InitDir = "/bots";
  d.DialogTitle = "Pick";
  d.Parent = 42;
  d.ShowOpen();
  ASSERT_EQ(d.requests.size(), 1u);
  // Copied, because the later ShowSave adds to requests and a reference into it might not survive
  // that.
  const clsCD::Request r = d.requests[0];
  EXPECT_EQ(r.kind, clsCD::Kind::Open);
  // Labels and patterns alternate between the bars and lose the blanks around them, so four pieces
  // give two pairs.
  EXPECT_EQ(r.filters, (Pairs{{"Tesrin Wyrel (*.twm)", "*.twm"}, {"All files (*.*)", "*.*"}}));
  EXPECT_EQ(r.filterIndex, 1);
  EXPECT_EQ(r.initialFolder, "/bots");
  EXPECT_EQ(r.title, "Pick");
  EXPECT_EQ(r.parent, 42);

  // The property keeps the separated form; showing again gives the same pairs.
  d.ShowSave();
  EXPECT_EQ(d.requests[1].kind, clsCD::Kind::Save);
  EXPECT_EQ(d.requests[1].filters, r.filters);
}

TEST(FileDialog, ACancelKeepsTheFileAndSetsOnlyItsOwnFlag) {
  test::ScriptedDialog d;
  d.choose("/bots/one.twm");
  d.ShowOpen();
  EXPECT_FALSE(d.OpenErr);
  EXPECT_EQ(d.FileName, "/bots/one.twm");
  EXPECT_EQ(d.FileTitle, "one.twm");

  d.cancel();
  d.ShowSave();
  // The cancelled save leaves the result of the earlier open alone; the next save that succeeds
  // clears SaveErr again.
  EXPECT_TRUE(d.SaveErr);
  EXPECT_FALSE(d.OpenErr);
  EXPECT_EQ(d.FileName, "/bots/one.twm");
  EXPECT_EQ(d.FileTitle, "one.twm");

  d.choose("/bots/sub/two");
  d.ShowSave();
  EXPECT_FALSE(d.SaveErr);
  EXPECT_EQ(d.FileName, "/bots/sub/two");
  EXPECT_EQ(d.FileTitle, "two");
}

TEST(FileDialog, StartsEmpty) {
  test::ScriptedDialog d;
  EXPECT_FALSE(d.OpenErr);
  EXPECT_FALSE(d.SaveErr);
  EXPECT_EQ(d.FileName, "");
  EXPECT_EQ(d.FileTitle, "");
  EXPECT_EQ(d.Filter, "");
  EXPECT_EQ(d.FilterIndex, 0);
  EXPECT_EQ(d.Parent, 0);
}

}  // namespace
}  // namespace wyrel
