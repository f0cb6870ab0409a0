// The script editor's save question, asked while the main window runs, stands over the editor:
// the main window is not lifted above the editor first, whichever window is the active one when
// the editor closes (it may be closed from the taskbar, with another window in front).
#include <QApplication>
#include <QTest>

#include "app/script_window.h"
#include "window_rig.h"

class EditorQuestionTest : public QObject {
  Q_OBJECT

 private slots:
  void theSaveQuestionStandsOverTheEditor() {
    wyrel::test::WindowRig rig(QString(), true);
    wyrel::test::ScriptedPrompter& prompter = rig.prompter;
    rig.window->Form_Load();
    rig.window->show();
    wyrel::app::frmWS& editor = rig.window->editor();
    editor.show();
    // The main window in front; on a shared desktop another program's window may be instead.
    rig.window->activateWindow();
    QCoreApplication::processEvents();
    editor.editor().scriptChanged = true;
    prompter.answers = {wyrel::BoxAnswer::No};
    QVERIFY(!editor.close());
    QCOMPARE(prompter.boxes.size(), std::size_t{1});
    QCOMPARE(prompter.boxes[0].title, QStringLiteral("Save Script"));
    QCOMPARE(prompter.boxParents[0], static_cast<QWidget*>(&editor));
    QVERIFY(!editor.isVisible());
    editor.mainWindowRunning = false;
  }
};

QTEST_MAIN(EditorQuestionTest)
#include "editor_question_test.moc"
