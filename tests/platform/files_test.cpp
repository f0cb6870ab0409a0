#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "access_list.h"
#include "doubles.h"

#if defined(__linux__)
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wyrel {
namespace {

namespace fs = std::filesystem;

TEST(Files, AReadThatCannotSucceedReportsWhyInsteadOfThrowing) {
  test::TempFolder folder;
  fs::create_directory(folder.path() / "folder.ini");
  folder.write("small.ini", "12345");
  // Sparse: the size is what counts, nothing is read.
  folder.write("huge.ini", "");
  fs::resize_file(folder.path() / "huge.ini", files::kDefaultMaxReadBytes + 1);
#if !defined(_WIN32)
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.ini").c_str(), 0600), 0);
#endif
  const struct {
    const char* name;
    std::uintmax_t limit;
    bool reads;
    const char* why;
  } cases[] = {
    {"folder.ini", files::kDefaultMaxReadBytes, false, "it is a directory"},
    {"missing.ini", files::kDefaultMaxReadBytes, false, "no such file"},
    {"huge.ini", files::kDefaultMaxReadBytes, false, "larger than 16777216 bytes"},
    {"small.ini", 4, false, "larger than 4 bytes"},
    {"small.ini", 5, true, ""},
#if !defined(_WIN32)
    // A pipe would wait for a writer for ever.
    {"pipe.ini", files::kDefaultMaxReadBytes, false, "not a regular file"},
#endif
  };
  for (const auto& c : cases) {
    std::string out = "before", why;
    EXPECT_EQ(files::ReadBytes(folder.path() / c.name, out, c.limit, &why), c.reads) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    EXPECT_EQ(out, c.reads ? "12345" : "before") << c.name;
  }
}

#if !defined(_WIN32)
// A text file reads the same with or without the mark an editor puts in front of UTF-8; a
// wide encoding is refused by name rather than read as bytes with NULs between them.
TEST(Files, TextIsReadAsPeopleSaveIt) {
  struct Case {
    std::string bytes;
    std::string text;  // what is read; "" with `refused`
    std::string refused;
  };
  const std::vector<Case> cases = {
      {"WSPK 01.00\r\n", "WSPK 01.00\r\n", ""},
      {"\xEF\xBB\xBFWSPK 01.00\r\n", "WSPK 01.00\r\n", ""},
      // Only one mark is the editor's; a second is the file's own content.
      {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx", ""},
      {"\xEF\xBB\xBF", "", ""},
      // Latin-1 text that merely begins like a mark's first bytes.
      {"\xEF\xBBx", "\xEF\xBBx", ""},
      {"\xFF\xFEW\0S\0", "", "UTF-16 (little-endian)"},
      {"\xFE\xFF\0W\0S", "", "UTF-16 (big-endian)"},
      {std::string("\xFF\xFE\0\0W\0\0\0", 8), "", "UTF-32 (little-endian)"},
      {std::string("\0\0\xFE\xFF\0\0\0W", 8), "", "UTF-32 (big-endian)"},
  };
  test::TempFolder folder;
  for (const auto& c : cases) {
    folder.write("text.ws", c.bytes);
    std::string out = "untouched", why;
    const bool read =
        files::ReadText(folder.path() / "text.ws", out, files::kDefaultMaxReadBytes, &why);
    EXPECT_EQ(read, c.refused.empty()) << c.bytes;
    if (c.refused.empty()) {
      EXPECT_EQ(out, c.text);
    } else {
      EXPECT_EQ(out, "untouched");
      EXPECT_NE(why.find("saved as " + c.refused + " text"), std::string::npos) << why;
    }
  }
}

#if !defined(_WIN32)
// A profile made on Windows names its files with "\": elsewhere those are its folders, unless a
// file has that very name.
TEST(Files, APathWrittenWithBackslashesNamesItsFolders) {
  test::TempFolder folder;
  folder.write("sub/Character.ini", "name=A\r\n");
  const std::string windows = (folder.path() / "sub\\character.ini").string();
  EXPECT_TRUE(files::Exists(windows));
  EXPECT_EQ(files::ResolveExisting(windows), folder.path() / "sub" / "Character.ini");
  EXPECT_EQ(files::FileNamePart(windows), "character.ini");
  folder.write("odd\\name.ini", "");
  EXPECT_EQ(files::AsNamed((folder.path() / "odd\\name.ini").string()),
            folder.path() / "odd\\name.ini");
  EXPECT_FALSE(files::Exists((folder.path() / "sub\\other.ini").string()));
}
#endif

TEST(Files, AWriteReplacesALinkAtTheTargetInsteadOfFollowingIt) {
  test::TempFolder folder, outside;
  const fs::path victim = outside.write("victim.txt", "untouched");
  fs::create_symlink(victim, folder.path() / "data.ini");
  ASSERT_TRUE(files::WriteBytesAtomic(folder.path() / "data.ini", "new"));
  EXPECT_EQ(outside.read("victim.txt"), "untouched");
  EXPECT_FALSE(fs::is_symlink(folder.path() / "data.ini"));
  EXPECT_EQ(folder.read("data.ini"), "new");
}

TEST(Files, LinksOutsideAFolder) {
  test::TempFolder folder, outside;
  const fs::path away = outside.write("away.txt", "");
  const fs::path near = folder.write("near.txt", "");
  fs::create_symlink(away, folder.path() / "out.ini");
  fs::create_symlink(near, folder.path() / "in.ini");
  fs::create_symlink(folder.path() / "out.ini", folder.path() / "twice.ini");
  EXPECT_TRUE(files::LinksOutside(folder.path() / "out.ini", folder.path()));
  EXPECT_TRUE(files::LinksOutside(folder.path() / "twice.ini", folder.path()));
  EXPECT_FALSE(files::LinksOutside(folder.path() / "in.ini", folder.path()));
  EXPECT_FALSE(files::LinksOutside(near, folder.path()));
  EXPECT_FALSE(files::LinksOutside(folder.path() / "missing.ini", folder.path()));
}
#endif

#if defined(_WIN32)
// A rewrite replaces the file by a new one: that one takes the old file's access list, one shut
// off from the folder's and one that takes the folder's with an entry of its own, and its
// attributes.
TEST(Files, ARewriteKeepsTheFilesAccessListAndAttributes) {
  test::TempFolder folder;
  const fs::path file = folder.write("data.ini", "old");
  ASSERT_TRUE(test::Hide(file));
  ASSERT_TRUE(files::WriteBytesAtomic(file, "new"));
  EXPECT_EQ(folder.read("data.ini"), "new");
  EXPECT_TRUE(test::IsHidden(file));

  const std::string me = test::OurUser();
  ASSERT_FALSE(me.empty());
  const std::string fresh = test::AccessListOf(file);
  ASSERT_FALSE(fresh.empty());
  // Builtin users may read it, and we may do all.
  ASSERT_TRUE(test::SetAccessList(file, "D:P(A;;FA;;;" + me + ")(A;;FR;;;BU)"));
  const std::string closed = test::AccessListOf(file);
  if (closed == fresh) GTEST_SKIP() << "this system does not keep access lists (Wine): " << fresh;
  ASSERT_TRUE(files::WriteBytesAtomic(file, "newer"));
  EXPECT_EQ(folder.read("data.ini"), "newer");
  EXPECT_EQ(test::AccessListOf(file), closed);

  ASSERT_TRUE(test::SetAccessList(file, "D:(A;;FR;;;BU)"));
  const std::string open = test::AccessListOf(file);
  EXPECT_NE(open, closed);
  ASSERT_TRUE(files::WriteBytesAtomic(file, "newest"));
  EXPECT_EQ(folder.read("data.ini"), "newest");
  EXPECT_EQ(test::AccessListOf(file), open);
}
#endif

#if defined(__linux__)
// The temporary file of a rewrite must not be a name someone could plant a link under in
// advance: its name carries 64 random bits, not a small counter.
TEST(Files, TheTemporaryNameOfAWriteCannotBeGuessed) {
  test::TempFolder folder;
  const int watch = ::inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CREATE), 0);
  ASSERT_TRUE(files::WriteBytesAtomic(folder.path() / "data.ini", "x"));
  alignas(inotify_event) char buffer[4096];
  const ssize_t n = ::read(watch, buffer, sizeof buffer);
  ::close(watch);
  ASSERT_GT(n, 0);
  const auto* event = reinterpret_cast<const inotify_event*>(buffer);
  const std::string name = event->name;
  const std::string prefix = ".data.ini.";
  ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
  const std::string random = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  EXPECT_EQ(random.size(), 16u) << name;
  EXPECT_EQ(random.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
  EXPECT_EQ(fs::directory_iterator(folder.path())->path().filename(), "data.ini");
}

// A rewrite ended by SIGKILL leaves its temporary file; the next start removes those of ours
// that are old enough, and nothing else.
TEST(Files, StaleTemporariesOfOursAreRemoved) {
  test::TempFolder folder;
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  const std::string ours = ".data.ini.0123456789abcdef.tmp";
  const std::string others[] = {".data.ini.0123456789ABCDEF.tmp", ".data.ini.0123.tmp",
                                "data.ini.0123456789abcdef.tmp",  ".data.ini.0123456789abcdef",
                                "..0123456789abcdef.tmp",         "data.ini"};
  for (const auto& name : others) fs::last_write_time(folder.write(name, "x"), old);
  fs::last_write_time(folder.write(ours, "x"), old);
  // Another program's rewrite may be under way: a fresh one stays.
  folder.write(".fresh.ini.fedcba9876543210.tmp", "x");
  // A link of that name is not ours to follow or remove.
  fs::create_symlink(folder.path() / "data.ini", folder.path() / ".link.ini.0123456789abcdef.tmp");
  EXPECT_EQ(files::RemoveStaleTemporaries(folder.path()), 1);
  EXPECT_FALSE(fs::exists(folder.path() / ours));
  for (const auto& name : others) EXPECT_TRUE(fs::exists(folder.path() / name)) << name;
  EXPECT_TRUE(fs::exists(folder.path() / ".fresh.ini.fedcba9876543210.tmp"));
  EXPECT_TRUE(fs::is_symlink(folder.path() / ".link.ini.0123456789abcdef.tmp"));
  EXPECT_EQ(files::RemoveStaleTemporaries(folder.path() / "missing"), 0);
}
#endif

}  // namespace
}  // namespace wyrel
