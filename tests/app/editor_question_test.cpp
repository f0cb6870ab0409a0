// The script editor's save question, asked while the main window runs, stands over the editor:
// the main window is not lifted above the editor first.
#include <QTest>
#include <memory>

#include "app/frmWS.h"
#include "app/frmWyrel.h"
#include "bot/bot.h"
#include "doubles.h"
#include "scripted_prompter.h"

using wyrel::app::AppOptions;
using wyrel::app::frmWyrel;

class EditorQuestionTest : public QObject {
  Q_OBJECT

 private slots:
  void theSaveQuestionStandsOverTheEditor() {
    QTemporaryDir folder;
    wyrel::Bot bot;
    wyrel::test::RecordingSocket server;
    wyrel::test::RecordingProcesses processes;
    wyrel::test::ScriptedPrompter prompter;
    wyrel::test::ScriptedShell shell;
    wyrel::doubles::Install(bot, {.sckServer = &server, .shell = &shell, .processes = &processes},
                            folder.path().toStdString());
    AppOptions options;
    options.checkForUpdate = false;
    auto window = std::make_unique<frmWyrel>(bot, prompter, options);
    window->Form_Load();
    window->show();
    wyrel::app::frmWS& editor = window->editor();
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.editor().scriptChanged = true;
    prompter.answers = {wyrel::BoxAnswer::No};
    QVERIFY(!editor.close());
    QCOMPARE(prompter.boxes.size(), std::size_t{1});
    QCOMPARE(prompter.boxes[0].title, QStringLiteral("Save Script"));
    QCOMPARE(prompter.boxParents[0], static_cast<QWidget*>(&editor));
    editor.mainWindowRunning = false;
  }
};

QTEST_MAIN(EditorQuestionTest)
#include "editor_question_test.moc"
