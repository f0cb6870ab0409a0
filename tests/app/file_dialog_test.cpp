// The file dialog object on Qt's dialogs: what the dialog is asked to show, and what the object
// keeps when the user picks a file or cancels.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "app/prompter.h"
#include "app/qt_file_dialog.h"
#include "platform/files.h"
#include "scripted_prompter.h"

using wyrel::app::QtFileDialog;

// ScriptedPrompter stands in for the user: it records each request in files and replies from
// fileAnswers, so no dialog opens. Only the test of ConfigureFileDialog builds a real QFileDialog,
// and that one is not shown.
class FileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // The object takes "description | pattern" pairs in one string. Qt wants the patterns in
  // parentheses after the description and ";;" between filters. A description that already ends in
  // its pattern must not get it twice.
  void filterBecomesQtsForm_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shown");
    QTest::newRow("profile") << "Tesrin Wyrel (*.twm) | *.twm"
                             << "Tesrin Wyrel (*.twm)";
    QTest::newRow("client by name") << "Furcadia Client (Furcadia.exe) | Furcadia.exe"
                                    << "Furcadia Client (Furcadia.exe)";
    QTest::newRow("two pairs") << "Scripts (*.ws) | *.ws | All files (*.*) | *.*"
                               << "Scripts (*.ws);;All files (*.*)";
    QTest::newRow("description without its pattern") << "Text | *.txt"
                                                     << "Text (*.txt)";
    // Parentheses alone do not count as the pattern: "(plain)" is part of the description, so
    // "(*.txt)" still has to be added.
    QTest::newRow("other parentheses") << "Text (plain) | *.txt"
                                       << "Text (plain) (*.txt)";
    // Patterns separated by ";" come out separated by spaces, inside the description's own
    // parentheses as well.
    QTest::newRow("several patterns") << "Programs (*.exe;*.com) | *.exe;*.com"
                                      << "Programs (*.exe *.com)";
    QTest::newRow("several patterns, bare description") << "Programs | *.exe;*.com"
                                                        << "Programs (*.exe *.com)";
  }
  void filterBecomesQtsForm() {
    QFETCH(QString, filter);
    QFETCH(QString, shown);
    wyrel::test::ScriptedPrompter prompter;
    QtFileDialog dialog(prompter);
    dialog.filter = filter.toStdString();
    dialog.filterIndex = 1;
    // No answer is queued, but the request is recorded all the same, and that is what the checks
    // read.
    dialog.showOpen();
    QCOMPARE(prompter.files.size(), std::size_t{1});
    QCOMPARE(prompter.files[0].filter, shown);
    // The object counts filters from 1 and the request from 0, so the first filter goes from 1 to
    // 0.
    QCOMPARE(prompter.files[0].filterIndex, 0);
  }

  void requestCarriesTitleFolderAndOwner_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
  }
  void requestCarriesTitleFolderAndOwner() {
    QFETCH(bool, save);
    wyrel::test::ScriptedPrompter prompter;
    QWidget owner;
    QtFileDialog dialog(prompter);
    dialog.setParentWidget(&owner);
    dialog.title = "Select a Furcadia character";
    dialog.initialFolder = "/games/furcadia";
    // An earlier file is set as well, to show that the request's folder comes from initialFolder
    // and does not turn into the file's path.
    dialog.fileName = "/games/furcadia/old.ini";
    dialog.filter = "Furcadia Character (*.ini) | *.ini";
    dialog.filterIndex = 1;
    save ? dialog.showSave() : dialog.showOpen();
    QCOMPARE(prompter.files.size(), std::size_t{1});
    const wyrel::app::FileRequest& request = prompter.files[0];
    QCOMPARE(request.save, save);
    QCOMPARE(request.title, QStringLiteral("Select a Furcadia character"));
    QCOMPARE(request.initDir, QStringLiteral("/games/furcadia"));
    QCOMPARE(request.parent, &owner);
  }

  void qtDialogBehavesAsTheSystemDialogWithoutFlags_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
  }
  void qtDialogBehavesAsTheSystemDialogWithoutFlags() {
    QFETCH(bool, save);
    QTemporaryDir folder;
    wyrel::app::FileRequest request;
    request.save = save;
    request.title = QStringLiteral("Open Tesrin Wyrel");
    request.filter = QStringLiteral("Scripts (*.ws);;All files (*.*)");
    // Counted from 0, so 1 selects the second filter, "All files (*.*)".
    request.filterIndex = 1;
    request.initDir = folder.path();
    QFileDialog dialog;
    wyrel::app::ConfigureFileDialog(dialog, request);
    // Open takes a name that does not exist yet; the callers look for the file themselves.
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Qt asks before overwriting unless this option is set; here the dialog must leave that
    // question out, for open and save alike.
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    // With no default suffix, Qt leaves a name typed without an extension as it is.
    QCOMPARE(dialog.defaultSuffix(), QString());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Open Tesrin Wyrel"));
    // The temporary folder may be reached through a symbolic link, so both paths are resolved
    // before they are compared.
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    QCOMPARE(dialog.nameFilters(),
             (QStringList{QStringLiteral("Scripts (*.ws)"), QStringLiteral("All files (*.*)")}));
    QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("All files (*.*)"));
  }

  void cancelKeepsTheFileAndALaterPickClearsTheFlag_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
  }
  void cancelKeepsTheFileAndALaterPickClearsTheFlag() {
    QFETCH(bool, save);
    wyrel::test::ScriptedPrompter prompter;
    QtFileDialog dialog(prompter);
    dialog.fileName = "/bots/kept.twm";
    dialog.fileTitle = "kept.twm";
    // Open and save share one body but report through separate flags, openFailed and saveFailed;
    // error() reads the one that belongs to the call just made.
    auto show = [&] { save ? dialog.showSave() : dialog.showOpen(); };
    auto error = [&] { return save ? dialog.saveFailed : dialog.openFailed; };
    // An empty optional stands for Cancel: the flag goes up, and the name and title from before
    // must both survive.
    prompter.fileAnswers.push_back(std::nullopt);
    show();
    QVERIFY(error());
    QCOMPARE(dialog.fileName, std::string("/bots/kept.twm"));
    QCOMPARE(dialog.fileTitle, std::string("kept.twm"));
    // The space checks that the name is kept whole. The second call must also lower the flag that
    // the cancelled one raised.
    prompter.fileAnswers.push_back(QStringLiteral("/bots/new one.twm"));
    show();
    QVERIFY(!error());
    // In the system's own form: "\bots\new one.twm" on Windows.
    QCOMPARE(dialog.fileName,
             QDir::toNativeSeparators(QStringLiteral("/bots/new one.twm")).toStdString());
    QCOMPARE(dialog.fileTitle, std::string("new one.twm"));
  }

  void chosenNameOutsideAsciiNamesTheSameFile() {
    QTemporaryDir folder;
#if defined(_WIN32)
    // Windows names files to an 8-bit program in its code page, which has no \u7adc.
    const QString chosen = folder.filePath(QStringLiteral("Dr\u00e4che.twm"));
#else
    // The second character lies outside Latin-1, so a conversion limited to that set would lose it
    // and name another file.
    const QString chosen = folder.filePath(QStringLiteral("Dr\u00e4che \u7adc.twm"));
#endif
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    wyrel::test::ScriptedPrompter prompter;
    QtFileDialog dialog(prompter);
    prompter.fileAnswers.push_back(chosen);
    dialog.showOpen();
    QVERIFY(!dialog.openFailed);
    // The name has gone from QString to a byte string; finding the file through it shows that both
    // forms mean the same file.
    QVERIFY(wyrel::files::Exists(dialog.fileName));
    // The dialog's own folder, in the same form, opens there again.
    const QString there = folder.filePath(QStringLiteral("Dr\u00e4che"));
    // Only the text of the path matters here, so the folder need not exist. It goes in as local
    // 8-bit bytes and must come back as the identical QString.
    dialog.initialFolder = there.toLocal8Bit().toStdString();
    // The queue is empty again, so this call counts as cancelled; its request is the last one
    // recorded, hence back().
    dialog.showOpen();
    QCOMPARE(prompter.files.back().initDir, there);
  }
};

QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
