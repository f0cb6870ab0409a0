// What only Windows does, under Wine: paths with drive letters and "\" as the sample profiles
// name them, file names found in any capitals, the per-user folder under %APPDATA%, and the
// game client .exe started with the character file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <string>

#include "doubles.h"
#include "platform/files.h"
#include "qt/program_folder.h"
#include "qt/qt_processes.h"
#include "qt_wait.h"
#include "text/text.h"

namespace wyrel {
namespace {

namespace fs = std::filesystem;

// The folder as a Windows user writes it: "C:\...\", whatever form the test folder came in.
std::string WindowsForm(const fs::path& folder) {
  return QDir::toNativeSeparators(QString::fromStdString(folder.string())).toStdString();
}

TEST(Windows, ProfilePathsWithDriveLettersAndBackslashesFindTheirFilesInAnyCapitals) {
  test::TempFolder folder;
  folder.write("Furcadia/Furcadia.exe", "");
  folder.write("Furcadia/My Furre.ini", "name=My|Furre\r\n");
  const std::string base = WindowsForm(folder.path());
  ASSERT_EQ(base.find('/'), std::string::npos) << base;
  ASSERT_EQ(base[1], ':') << "a drive letter: " << base;
  const struct {
    std::string path;
    const char* name;  // the file's name; "" for no such file
  } cases[] = {
      {base + "\\Furcadia\\Furcadia.exe", "Furcadia.exe"},
      {base + "\\FURCADIA\\furcadia.EXE", "Furcadia.exe"},
      {base + "\\Furcadia\\my furre.INI", "My Furre.ini"},
      {QDir::fromNativeSeparators(QString::fromStdString(base)).toStdString() +
           "/furcadia/FURCADIA.exe",
       "Furcadia.exe"},
      {base + "\\Furcadia\\Furcadia2.exe", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::Exists(c.path), *c.name != '\0') << c.path;
    // Windows itself answers in the capitals it was asked in.
    EXPECT_EQ(text::ToLower(files::LookupFileName(c.path)), text::ToLower(c.name)) << c.path;
  }
  EXPECT_EQ(files::FileNamePart(base + "\\Furcadia\\Furcadia.exe"), "Furcadia.exe");
  EXPECT_EQ(files::FileNamePart("C:/Games/Furcadia/Furcadia.exe"), "Furcadia.exe");
}

// A path held as text is in the system's code page both ways, as Qt's local 8-bit text and the
// files that name other files (tWyrel.cfg, profiles) hold it: "\x80" is the euro sign there.
TEST(Windows, PathTextIsInTheSystemCodePageBothWays) {
  const QString name = QStringLiteral("Dr\u00e4che \u20ac.twm");
  const std::string bytes = name.toLocal8Bit().toStdString();
  if (QString::fromLocal8Bit(bytes.c_str()) != name) {
    GTEST_SKIP() << "the system's code page lacks these letters";
  }
  const fs::path path(bytes);
  EXPECT_EQ(QString::fromStdWString(path.wstring()), name);
  EXPECT_EQ(files::Narrow(path), bytes);

  test::TempFolder folder;
  QFile made(QString::fromStdWString((folder.path() / name.toStdWString()).wstring()));
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.close();
  const fs::path named = folder.path() / bytes;
  EXPECT_TRUE(files::Exists(named));
  EXPECT_EQ(files::LookupFileName(named), bytes);
  EXPECT_EQ(files::Narrow(files::ResolveExisting(named)),
            files::Narrow(folder.path()) + "\\" + bytes);
}

TEST(Windows, AProgramFolderThatCannotBeWrittenGivesWayToThePerUserFolderUnderAppData) {
  test::TempFolder own;
  own.write("wslist.ws", "the shipped command list\r\n");
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QString appData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
  ASSERT_FALSE(appData.isEmpty());
  EXPECT_TRUE(
      QDir::fromNativeSeparators(data).startsWith(appData + QLatin1Char('/'), Qt::CaseInsensitive))
      << data.toStdString() << " is not under " << appData.toStdString();
  QFile::remove(QDir(data).filePath(QStringLiteral("wslist.ws")));
  const QString chosen =
      qt::ChooseProgramFolder(QString::fromStdString(own.path().string()), false, data);
  EXPECT_EQ(chosen, data);
  QFile copy(QDir(data).filePath(QStringLiteral("wslist.ws")));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << "the command list is copied there";
  EXPECT_EQ(copy.readAll(), QByteArray("the shipped command list\r\n"));
  copy.close();
  copy.remove();
}

TEST(Windows, TheGameClientExeStartsWithTheCharacterFileAsOneArgument) {
  test::TempFolder folder;
  const fs::path client = folder.path() / "Furcadia Game" / "Furcadia.exe";
  fs::create_directories(client.parent_path());
  fs::copy_file(WYREL_STAND_IN_CLIENT, client);
  const std::string character = WindowsForm(folder.path()) + "\\Characters\\My Furre.ini";
  qt::QtProcesses processes;
  const std::string workingFolder = WindowsForm(client.parent_path());
  ASSERT_TRUE(processes.start(WindowsForm(client), {character}, workingFolder));
  const fs::path told = client.parent_path() / "stand-in-client.txt";
  ASSERT_TRUE(test::WaitFor([&] { return fs::exists(told) && !processes.running(); }));
  std::string said;
  ASSERT_TRUE(files::ReadBytes(told, said));
  // The command line Windows handed over: the program, then the character file quoted whole.
  EXPECT_NE(said.find("\"" + character + "\"\n"), std::string::npos) << said;
  EXPECT_NE(said.find("\n" + workingFolder + "\n"), std::string::npos) << said;
}

}  // namespace
}  // namespace wyrel
