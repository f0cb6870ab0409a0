// Where the program keeps its files when its own folder cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/program_folder.h"

namespace wyrel::qt {
namespace {

// Creates no folders, so the parent must exist. A failed ASSERT leaves only this helper, not the
// test calling it. The file is closed on return, so its bytes are there for the next call.
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The marker tells a file that is not there from an empty one.
QByteArray Read(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

std::string Text(const QByteArray& bytes) {
  return bytes.toStdString();
}

// With the second argument true the own folder is the answer, and the user folder is not even
// created.
TEST(ProgramFolder, AWritableOwnFolderIsUsedAsItIs) {
  QTemporaryDir own;
  QTemporaryDir base;
  const QString data = base.filePath(QStringLiteral("data"));
  EXPECT_EQ(ChooseProgramFolder(own.path(), true, data), own.path());
  EXPECT_FALSE(QDir(data).exists());
}

TEST(ProgramFolder, AReadOnlyInstallSeedsTheUserFolder) {
  QTemporaryDir own;
  QTemporaryDir base;
  Write(own.filePath(QStringLiteral("wslist.ws")), "*commands\r\n");
  Write(own.filePath(QStringLiteral("settings.ini")), "shipped\r\n");
  // Neither "per" nor "per/user" exists yet, so the call has to make both levels before it can
  // copy.
  const QString data = base.filePath(QStringLiteral("per/user"));
  EXPECT_EQ(ChooseProgramFolder(own.path(), false, data), data);
  EXPECT_EQ(Text(Read(QDir(data).filePath(QStringLiteral("wslist.ws")))), "*commands\r\n");
  EXPECT_EQ(Text(Read(QDir(data).filePath(QStringLiteral("settings.ini")))), "shipped\r\n");

  // The user's own copy is kept on the next start.
  Write(QDir(data).filePath(QStringLiteral("settings.ini")), "mine\r\n");
  // Both files are in place now. Seeding must fill in only what is missing, or "shipped" would
  // overwrite "mine" at each start.
  EXPECT_EQ(ChooseProgramFolder(own.path(), false, data), data);
  EXPECT_EQ(Text(Read(QDir(data).filePath(QStringLiteral("settings.ini")))), "mine\r\n");
}

// Installed under a prefix: the program in bin/, what it ships in share/tesrin-wyrel.
TEST(ProgramFolder, APrefixInstallSeedsTheUserFolderFromItsDataFolder) {
  // wslist.ws lies only in the shipped folder and settings.ini in both, so one run shows the
  // fallback and the order of precedence: "*installed" comes from share, "beside" from bin.
  QTemporaryDir prefix;
  QDir(prefix.path()).mkpath(QStringLiteral("bin"));
  QDir(prefix.path()).mkpath(QStringLiteral("share/tesrin-wyrel"));
  const QString own = prefix.filePath(QStringLiteral("bin"));
  const QString shipped = prefix.filePath(QStringLiteral("share/tesrin-wyrel"));
  Write(QDir(shipped).filePath(QStringLiteral("wslist.ws")), "*installed\r\n");
  Write(QDir(shipped).filePath(QStringLiteral("settings.ini")), "installed\r\n");
  // A file beside the program still comes first.
  Write(QDir(own).filePath(QStringLiteral("settings.ini")), "beside\r\n");
  QTemporaryDir base;
  const QString data = base.filePath(QStringLiteral("per/user"));
  // The fourth argument is the second place to look for files to copy.
  EXPECT_EQ(ChooseProgramFolder(own, false, data, shipped), data);
  EXPECT_EQ(Text(Read(QDir(data).filePath(QStringLiteral("wslist.ws")))), "*installed\r\n");
  EXPECT_EQ(Text(Read(QDir(data).filePath(QStringLiteral("settings.ini")))), "beside\r\n");
}

// Having nothing to copy is no failure: the folder is still created and returned, ready for the
// program to write into.
TEST(ProgramFolder, NothingShippedLeavesAnEmptyUserFolder) {
  QTemporaryDir own;
  QTemporaryDir base;
  const QString data = base.filePath(QStringLiteral("data"));
  EXPECT_EQ(ChooseProgramFolder(own.path(), false, data), data);
  EXPECT_TRUE(QDir(data).exists());
  EXPECT_TRUE(QDir(data).isEmpty());
}

}  // namespace
}  // namespace wyrel::qt
