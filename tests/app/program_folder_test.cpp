// Where the program keeps its files when its own folder cannot be written.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/program_folder.h"

namespace {

// A failed QVERIFY marks the test as failed but leaves only this helper, so the calling test still
// runs on to its comparisons.
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The marker sets a file that was not copied apart from one copied empty.
QByteArray Read(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

}  // namespace

// The second argument says whether the program's own folder can be written. As the tests pass it
// themselves, they need no folder that is really read-only, and temporary folders play all the
// parts.
class ProgramFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void writableOwnFolderIsUsedAsItIs() {
    QTemporaryDir own;
    QTemporaryDir base;
    const QString data = base.filePath(QStringLiteral("data"));
    QCOMPARE(wyrel::app::ChooseProgramFolder(own.path(), true, data), own.path());
    // The user folder must not even be created when it is not needed.
    QVERIFY(!QDir(data).exists());
  }

  void readOnlyInstallSeedsTheUserFolder() {
    QTemporaryDir own;
    QTemporaryDir base;
    Write(own.filePath(QStringLiteral("wslist.ws")), "*commands\r\n");
    Write(own.filePath(QStringLiteral("settings.ini")), "shipped\r\n");
    // Neither level of this path exists yet, so the call has to create both before it can copy
    // anything.
    const QString data = base.filePath(QStringLiteral("per/user"));
    QCOMPARE(wyrel::app::ChooseProgramFolder(own.path(), false, data), data);
    QCOMPARE(Read(QDir(data).filePath(QStringLiteral("wslist.ws"))), QByteArray("*commands\r\n"));
    QCOMPARE(Read(QDir(data).filePath(QStringLiteral("settings.ini"))), QByteArray("shipped\r\n"));

    // The user's own copy is kept on the next start.
    Write(QDir(data).filePath(QStringLiteral("settings.ini")), "mine\r\n");
    // The shipped file still says "shipped" here, so a copy made on each start would overwrite the
    // user's text.
    QCOMPARE(wyrel::app::ChooseProgramFolder(own.path(), false, data), data);
    QCOMPARE(Read(QDir(data).filePath(QStringLiteral("settings.ini"))), QByteArray("mine\r\n"));
  }

  // Installed under a prefix: the program in bin/, what it ships in share/tesrin-wyrel.
  void aPrefixInstallSeedsTheUserFolderFromItsDataFolder() {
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
    // The choice is made file by file: wslist.ws exists only in the data folder and is taken from
    // there, while settings.ini exists in both places and the one beside the program wins.
    QCOMPARE(wyrel::app::ChooseProgramFolder(own, false, data, shipped), data);
    QCOMPARE(Read(QDir(data).filePath(QStringLiteral("wslist.ws"))), QByteArray("*installed\r\n"));
    QCOMPARE(Read(QDir(data).filePath(QStringLiteral("settings.ini"))), QByteArray("beside\r\n"));
  }

  void nothingShippedLeavesAnEmptyUserFolder() {
    QTemporaryDir own;
    QTemporaryDir base;
    const QString data = base.filePath(QStringLiteral("data"));
    QCOMPARE(wyrel::app::ChooseProgramFolder(own.path(), false, data), data);
    // The folder is made even with nothing to copy, because the program is about to write there.
    QVERIFY(QDir(data).exists());
    QVERIFY(QDir(data).isEmpty());
  }
};

QTEST_MAIN(ProgramFolderTest)
#include "program_folder_test.moc"
