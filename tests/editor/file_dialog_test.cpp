/*
 * Drives the file dialog through a scripted double that records each request and answers with a
 * chosen path or a cancel. Properties set beforehand travel into the request, and the answer comes
 * back in fileName, fileTitle and the two failure flags.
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
  d.filter = "Tesrin Wyrel (*.twm) | *.twm | All files (*.*) | *.*";
  d.filterIndex = 1;
  d.initialFolder = "/bots";
  d.title = "Pick";
  d.parent = 42;
  d.showOpen();
  ASSERT_EQ(d.requests.size(), 1u);
  // A copy, so the comparison after showSave does not depend on where the list keeps its first
  // request once a second is added.
  const FileDialog::Request r = d.requests[0];
  EXPECT_EQ(r.kind, FileDialog::Kind::Open);
  EXPECT_EQ(r.filters, (Pairs{{"Tesrin Wyrel (*.twm)", "*.twm"}, {"All files (*.*)", "*.*"}}));
  EXPECT_EQ(r.filterIndex, 1);
  EXPECT_EQ(r.initialFolder, "/bots");
  EXPECT_EQ(r.title, "Pick");
  EXPECT_EQ(r.parent, 42);

  // The property keeps the separated form; showing again gives the same pairs.
  d.showSave();
  EXPECT_EQ(d.requests[1].kind, FileDialog::Kind::Save);
  EXPECT_EQ(d.requests[1].filters, r.filters);
}

TEST(FileDialog, ACancelKeepsTheFileAndSetsOnlyItsOwnFlag) {
  test::ScriptedDialog d;
  d.choose("/bots/one.twm");
  d.showOpen();
  EXPECT_FALSE(d.openFailed);
  EXPECT_EQ(d.fileName, "/bots/one.twm");
  EXPECT_EQ(d.fileTitle, "one.twm");

  // The cancel is answered to showSave, so only saveFailed is raised; the earlier path and title
  // stay usable.
  d.cancel();
  d.showSave();
  EXPECT_TRUE(d.saveFailed);
  EXPECT_FALSE(d.openFailed);
  EXPECT_EQ(d.fileName, "/bots/one.twm");
  EXPECT_EQ(d.fileTitle, "one.twm");

  // A later success clears the flag. The title is the last part of the path, here without any
  // extension.
  d.choose("/bots/sub/two");
  d.showSave();
  EXPECT_FALSE(d.saveFailed);
  EXPECT_EQ(d.fileName, "/bots/sub/two");
  EXPECT_EQ(d.fileTitle, "two");
}

TEST(FileDialog, StartsEmpty) {
  test::ScriptedDialog d;
  EXPECT_FALSE(d.openFailed);
  EXPECT_FALSE(d.saveFailed);
  EXPECT_EQ(d.fileName, "");
  EXPECT_EQ(d.fileTitle, "");
  EXPECT_EQ(d.filter, "");
  EXPECT_EQ(d.filterIndex, 0);
  EXPECT_EQ(d.parent, 0);
}

}  // namespace
}  // namespace wyrel
