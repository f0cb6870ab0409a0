// Where the program keeps its files when its own folder cannot be written.
#include "qt/program_folder.h"

#include <gtest/gtest.h>

#include <QDir>

#include "doubles.h"

namespace wyrel::qt {
namespace {

QString Q(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

TEST(ProgramFolder, AWritableOwnFolderIsUsedAsItIs) {
  test::TempFolder own;
  test::TempFolder base;
  const auto data = base.path() / "data";
  EXPECT_EQ(ChooseProgramFolder(Q(own.path()), true, Q(data)), Q(own.path()));
  EXPECT_FALSE(std::filesystem::exists(data));
}

TEST(ProgramFolder, AReadOnlyInstallSeedsTheUserFolder) {
  test::TempFolder own;
  test::TempFolder base;
  own.write("wslist.ws", "*commands\r\n");
  own.write("settings.ini", "shipped\r\n");
  EXPECT_EQ(ChooseProgramFolder(Q(own.path()), false, Q(base.path() / "per/user")),
            Q(base.path() / "per/user"));
  EXPECT_EQ(base.read("per/user/wslist.ws"), "*commands\r\n");
  EXPECT_EQ(base.read("per/user/settings.ini"), "shipped\r\n");

  // The user's own copy is kept on the next start.
  base.write("per/user/settings.ini", "mine\r\n");
  EXPECT_EQ(ChooseProgramFolder(Q(own.path()), false, Q(base.path() / "per/user")),
            Q(base.path() / "per/user"));
  EXPECT_EQ(base.read("per/user/settings.ini"), "mine\r\n");
}

// Installed under a prefix: the program in bin/, what it ships in share/tesrin-wyrel.
TEST(ProgramFolder, APrefixInstallSeedsTheUserFolderFromItsDataFolder) {
  test::TempFolder prefix;
  prefix.write("share/tesrin-wyrel/wslist.ws", "*installed\r\n");
  prefix.write("share/tesrin-wyrel/settings.ini", "installed\r\n");
  // A file beside the program still comes first.
  prefix.write("bin/settings.ini", "beside\r\n");
  test::TempFolder base;
  EXPECT_EQ(ChooseProgramFolder(Q(prefix.path() / "bin"), false, Q(base.path() / "per/user"),
                                Q(prefix.path() / "share/tesrin-wyrel")),
            Q(base.path() / "per/user"));
  EXPECT_EQ(base.read("per/user/wslist.ws"), "*installed\r\n");
  EXPECT_EQ(base.read("per/user/settings.ini"), "beside\r\n");
}

// Installed, the program keeps out of its own folder even where it may write there (root, an
// administrator); a portable copy, a build tree among them, keeps its files beside it.
TEST(ProgramFolder, AnInstalledProgramIsToldFromAPortableCopy) {
  test::TempFolder prefix;
  prefix.write("share/tesrin-wyrel/settings.ini", "installed\r\n");
  prefix.write("bin/tesrin-wyrel", "");
  prefix.write("portable/tesrin-wyrel", "");
  EXPECT_TRUE(IsInstalled(Q(prefix.path() / "bin"), Q(prefix.path() / "share/tesrin-wyrel")));
  EXPECT_FALSE(IsInstalled(Q(prefix.path() / "portable"), Q(prefix.path() / "share/nothing")));
  EXPECT_FALSE(IsInstalled(Q(prefix.path() / "portable"), QString()));
#if !defined(_WIN32)
  for (const char* system : {"/usr/bin", "/usr/local/bin", "/opt/tesrin-wyrel", "/usr"}) {
    EXPECT_TRUE(IsInstalled(QString::fromLatin1(system), QString())) << system;
  }
  EXPECT_FALSE(IsInstalled(QStringLiteral("/usrx/bin"), QString()));
#endif
}

TEST(ProgramFolder, NothingShippedLeavesAnEmptyUserFolder) {
  test::TempFolder own;
  test::TempFolder base;
  EXPECT_EQ(ChooseProgramFolder(Q(own.path()), false, Q(base.path() / "data")),
            Q(base.path() / "data"));
  EXPECT_TRUE(QDir(Q(base.path() / "data")).exists());
  EXPECT_TRUE(QDir(Q(base.path() / "data")).isEmpty());
}

}  // namespace
}  // namespace wyrel::qt
