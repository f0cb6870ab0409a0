// The script editor window: the command tree, double-click insertion and the caret, the File
// menu, closing while the main window runs, and the resize rules.
#include <QAction>
#include <QFile>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <memory>

#include "app/frmWS.h"
#include "bot/bot.h"
#include "doubles.h"
#include "scripted_prompter.h"

using wyrel::BoxAnswer;
using wyrel::app::frmWS;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

const QByteArray kCommandList =
    "(0:1) When the bot has connected,\r\n"
    "(1:10) and the triggering furre is the bot's owner,\r\n"
    "(5:100) say {...}.\r\n"
    "(5:10000) a head too long to be used\r\n"
    "x(0:2) not a head\r\n"
    "\r\n"
    "* a comment\r\n"
    "(2:1) an unknown category\r\n"
    "(0:22) When someone leaves,\r\n";

}  // namespace

class ScriptEditorTest : public QObject {
  Q_OBJECT

  struct Rig {
    explicit Rig(bool withCommandList = true) {
      bot.programFolder = folder.path().toStdString();
      bot.currentDirectory = folder.path().toStdString();
      bot.shell = &shell;
      if (withCommandList) WriteFile(folder.filePath(QStringLiteral("WSList.ws")), kCommandList);
      window = std::make_unique<frmWS>(bot, prompter);
      window->mainWindowRunning = true;
    }
    QPlainTextEdit* text() const {
      return window->findChild<QPlainTextEdit*>(QStringLiteral("txtScript"));
    }
    QTreeWidget* tree() const { return window->findChild<QTreeWidget*>(QStringLiteral("tvwCmds")); }
    void trigger(const char* action) const {
      window->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }
    QTemporaryDir folder;
    wyrel::Bot bot;
    wyrel::test::ScriptedShell shell;
    wyrel::test::ScriptedPrompter prompter;
    std::unique_ptr<frmWS> window;
  };

 private slots:
  void treeHoldsTheUsableCommandsByCategory() {
    Rig rig;
    QTreeWidget* tree = rig.tree();
    QCOMPARE(tree->topLevelItemCount(), 3);
    const QStringList roots{"Causes", "Additional Conditions", "Effects"};
    const QList<QStringList> children{
        {"(0:1) When the bot has connected,", "(0:22) When someone leaves,"},
        {"(1:10) and the triggering furre is the bot's owner,"},
        {"(5:100) say {...}."}};
    for (int i = 0; i < 3; ++i) {
      QTreeWidgetItem* root = tree->topLevelItem(i);
      QCOMPARE(root->text(0), roots[i]);
      QStringList lines;
      for (int c = 0; c < root->childCount(); ++c) lines << root->child(c)->text(0);
      QCOMPARE(lines, children[i]);
    }
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor"));
    QCOMPARE(rig.text()->toPlainText(),
             QStringLiteral("WSPK 01.00 Wyrel\n\n*Endtriggers* 9999 *Endtriggers*\n"));
    QVERIFY(!rig.window->editor().scriptChanged);
  }

  void missingCommandListLeavesTheRootsEmpty() {
    Rig rig(false);
    QCOMPARE(rig.tree()->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(rig.tree()->topLevelItem(i)->childCount(), 0);
  }

  void doubleClickInsertsAtTheCaret_data() {
    QTest::addColumn<int>("root");
    QTest::addColumn<int>("child");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    // Caret 17 is the start of the empty second line.
    QTest::newRow("cause, flush left")
        << 0 << 0 << 17 << "WSPK 01.00 Wyrel\n(0:1) When the bot has connected,\n\n*End*";
    QTest::newRow("condition, one blank")
        << 1 << 0 << 17
        << "WSPK 01.00 Wyrel\n (1:10) and the triggering furre is the bot's owner,\n\n*End*";
    QTest::newRow("effect, five blanks")
        << 2 << 0 << 17 << "WSPK 01.00 Wyrel\n     (5:100) say {...}.\n\n*End*";
    QTest::newRow("inside a line, which it splits")
        << 0 << 0 << 3 << "WSP(0:1) When the bot has connected,\nK 01.00 Wyrel\n\n*End*";
    QTest::newRow("after two line breaks")
        << 2 << 0 << 18 << "WSPK 01.00 Wyrel\n\n     (5:100) say {...}.\n*End*";
    QTest::newRow("at the very end")
        << 0 << 1 << 23 << "WSPK 01.00 Wyrel\n\n*End*(0:22) When someone leaves,\n";
  }
  void doubleClickInsertsAtTheCaret() {
    QFETCH(int, root);
    QFETCH(int, child);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    Rig rig;
    rig.window->show();
    QPlainTextEdit* box = rig.text();
    box->setPlainText(QStringLiteral("WSPK 01.00 Wyrel\n\n*End*"));
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(caret);
    box->setTextCursor(cursor);
    QTreeWidget* tree = rig.tree();
    tree->expandAll();
    QTreeWidgetItem* node = tree->topLevelItem(root)->child(child);
    tree->setCurrentItem(node);
    const QPoint at = tree->visualItemRect(node).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(box->toPlainText(), expected);
    // The caret stands at the start of the line after the inserted one.
    const int lineEnd = static_cast<int>(expected.indexOf('\n', caret));
    QCOMPARE(box->textCursor().position(), lineEnd + 1);
    QCOMPARE(QString::fromStdString(rig.window->editor().txtScript),
             QString(expected).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    QVERIFY(rig.window->editor().scriptChanged);
    // The insertion is one step of the box's undo.
    box->undo();
    QCOMPARE(box->toPlainText(), QStringLiteral("WSPK 01.00 Wyrel\n\n*End*"));
  }

  void noBreakSpacesSurviveTheBox() {
    Rig rig;
    const QString file = rig.folder.filePath(QStringLiteral("nbsp.ws"));
    WriteFile(file, "say\xA0this\r\n");
    rig.window->LoadScriptFile(file.toStdString());
    QTest::keyClicks(rig.text(), QStringLiteral("x"));
    QCOMPARE(rig.window->editor().txtScript, std::string("xsay\xA0this"));
  }

  void doubleClickOnARootInsertsNothing() {
    Rig rig;
    rig.window->show();
    const QString before = rig.text()->toPlainText();
    QTreeWidget* tree = rig.tree();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    tree->setCurrentItem(root);
    rig.window->tvwCmds_DblClick();
    QCOMPARE(rig.text()->toPlainText(), before);
  }

  void typingMarksTheScriptChangedButDoesNotRunIt() {
    Rig rig;
    rig.window->show();
    rig.bot.script.setScriptText("running");
    rig.text()->setFocus();
    rig.text()->moveCursor(QTextCursor::End);
    QTest::keyClicks(rig.text(), QStringLiteral("x"));
    QVERIFY(rig.window->editor().scriptChanged);
    QCOMPARE(rig.window->editor().txtScript,
             std::string("WSPK 01.00 Wyrel\r\n\r\n*Endtriggers* 9999 *Endtriggers*\r\nx"));
    QCOMPARE(rig.bot.script.scriptText(), std::string("running"));
  }

  void saveAsAddsTheExtensionAndMakesTheTextTheRunningScript() {
    Rig rig;
    rig.text()->setPlainText(QStringLiteral("WSPK 01.00 Wyrel\nline\n"));
    const QString chosen = rig.folder.filePath(QStringLiteral("Mine"));
    rig.prompter.fileAnswers.push_back(chosen);
    rig.trigger("mnuSave");  // no file yet: Save asks for a name
    QCOMPARE(rig.prompter.files.size(), std::size_t{1});
    const auto& request = rig.prompter.files.front();
    QVERIFY(request.save);
    QCOMPARE(request.title, QStringLiteral("Save WyrelSpeak Script As..."));
    QCOMPARE(request.parent, rig.window.get());
    const QString written = chosen + QStringLiteral(".ws");
    QCOMPARE(ReadAll(written), QByteArray("WSPK 01.00 Wyrel\r\nline\r\n\r\n"));
    QCOMPARE(rig.bot.script.scriptText(), std::string("WSPK 01.00 Wyrel\r\nline\r\n"));
    QVERIFY(!rig.window->editor().scriptChanged);
    QCOMPARE(rig.window->windowTitle(),
             QStringLiteral("WyrelSpeak Script Editor - [") + written + QStringLiteral("]"));

    // Opened again, the file gives back the same text.
    rig.trigger("mnuNew");
    rig.prompter.fileAnswers.push_back(written);
    rig.trigger("mnuOpen");
    QCOMPARE(rig.prompter.files.back().title, QStringLiteral("Select a WyrelSpeak Script to Open"));
    QCOMPARE(rig.text()->toPlainText(), QStringLiteral("WSPK 01.00 Wyrel\nline\n"));
    QCOMPARE(rig.text()->textCursor().position(), 0);
    QVERIFY(!rig.window->editor().scriptChanged);
  }

  void openReplacesTheTextAndTheRunningScript() {
    Rig rig;
    const QString file = rig.folder.filePath(QStringLiteral("other.ws"));
    WriteFile(file, "WSPK 01.00 Wyrel\n(0:0)\r\nEnd");
    rig.prompter.fileAnswers = {std::nullopt, file};
    rig.trigger("mnuOpen");  // cancelled: nothing changes
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor"));
    rig.trigger("mnuOpen");
    QCOMPARE(rig.text()->toPlainText(), QStringLiteral("WSPK 01.00 Wyrel\n(0:0)\nEnd"));
    QCOMPARE(rig.bot.script.scriptText(), std::string("WSPK 01.00 Wyrel\r\n(0:0)\r\nEnd"));
    QCOMPARE(rig.window->windowTitle(),
             QStringLiteral("WyrelSpeak Script Editor - [") + file + QStringLiteral("]"));
    QCOMPARE(rig.window->scriptFileDialog().FileName, file.toStdString());
  }

  void newStartsAnUnsavedScript() {
    Rig rig;
    const QString file = rig.folder.filePath(QStringLiteral("a.ws"));
    WriteFile(file, "old");
    rig.window->LoadScriptFile(file.toStdString());
    QCOMPARE(rig.text()->toPlainText(), QStringLiteral("old"));
    rig.bot.script.setScriptText("kept");
    rig.trigger("mnuNew");
    QCOMPARE(rig.text()->toPlainText(),
             QStringLiteral("WSPK 01.00 Wyrel\n\n*Endtriggers* 9999 *Endtriggers*\n"));
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor"));
    QCOMPARE(rig.window->scriptFileDialog().FileName, std::string());
    QVERIFY(rig.window->editor().scriptChanged);
    QCOMPARE(rig.bot.script.scriptText(), std::string("kept"));
  }

  void fileMenuItems_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("new") << 0 << "mnuNew"
                         << "&New" << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("open") << 1 << "mnuOpen"
                          << "&Open" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("save") << 2 << "mnuSave"
                          << "&Save" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("save as") << 3 << "mnuSaveAs"
                             << "Save &As" << QKeySequence(Qt::Key_F12);
    QTest::newRow("separator") << 4 << "mnuSep0"
                               << "" << QKeySequence();
    QTest::newRow("exit") << 5 << "mnuExit"
                          << "E&xit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
  }
  void fileMenuItems() {
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    Rig rig;
    const QList<QAction*> bar = rig.window->menuBar()->actions();
    QCOMPARE(bar.size(), 1);
    QMenu* file = bar.front()->menu();
    QVERIFY(file);
    QCOMPARE(file->objectName(), QStringLiteral("mnuFile"));
    QCOMPARE(file->title(), QStringLiteral("&File"));
    const QList<QAction*> items = file->actions();
    QCOMPARE(items.size(), 6);
    QAction* item = items[position];
    QCOMPARE(item->objectName(), name);
    QCOMPARE(item->isSeparator(), caption.isEmpty());
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
  }

  void theShortcutsReachTheirItems() {
    Rig rig;
    const QString file = rig.folder.filePath(QStringLiteral("keyed.ws"));
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    rig.text()->setFocus();
    rig.prompter.fileAnswers.push_back(file);
    QTest::keyClick(rig.text(), Qt::Key_F12);
    QCOMPARE(rig.prompter.files.size(), std::size_t{1});
    QVERIFY(rig.prompter.files.back().save);
    QVERIFY(QFile::exists(file));
    rig.text()->moveCursor(QTextCursor::End);
    QTest::keyClicks(rig.text(), QStringLiteral("x"));
    // The saving key is the menu's, not a key typed into the script.
    QTest::keyClick(rig.text(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(ReadAll(file).endsWith("\r\nx\r\n"));
    QVERIFY(!rig.window->editor().scriptChanged);
    QTest::keyClick(rig.text(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor"));
    rig.prompter.fileAnswers.push_back(std::nullopt);
    QTest::keyClick(rig.text(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(rig.prompter.files.size(), std::size_t{2});
    QVERIFY(!rig.prompter.files.back().save);
    rig.shell.answers = {BoxAnswer::No};
    QTest::keyClick(rig.text(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!rig.window->isVisible());
  }

  void afterNewClosingAsksEvenWithNothingTyped() {
    Rig rig;
    const QString file = rig.folder.filePath(QStringLiteral("a.ws"));
    WriteFile(file, "WSPK 01.00 Wyrel\r\n");
    rig.window->LoadScriptFile(file.toStdString());
    rig.window->show();
    rig.trigger("mnuNew");
    rig.shell.answers = {BoxAnswer::No};
    QVERIFY(!rig.window->close());
    QCOMPARE(rig.shell.boxes.size(), std::size_t{1});
    QCOMPARE(rig.shell.boxes[0].text,
             std::string("Do you want to save any changes to your script?"));
    QCOMPARE(ReadAll(file), QByteArray("WSPK 01.00 Wyrel\r\n"));
  }

  void theTextBoxAboveTheTree() {
    Rig rig;
    rig.window->show();
    QPlainTextEdit* box = rig.text();
    QVERIFY(QFontInfo(box->font()).fixedPitch());
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(rig.tree()->y() > box->geometry().bottom());
    QTreeWidget* tree = rig.tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QCOMPARE(tree->topLevelItem(i)->data(0, Qt::UserRole).toString(),
               tree->topLevelItem(i)->text(0));
    }
  }

  void closingHidesWhileTheMainWindowRuns() {
    Rig rig;
    rig.window->show();
    rig.window->editor().scriptChanged = true;
    rig.shell.answers = {BoxAnswer::No};
    QVERIFY(!rig.window->close());
    QVERIFY(!rig.window->isVisible());
    QCOMPARE(rig.shell.boxes.size(), std::size_t{1});
    QCOMPARE(rig.shell.boxes[0].text,
             std::string("Do you want to save any changes to your script?"));
    QCOMPARE(rig.shell.boxes[0].title, std::string("Save Script"));
    QVERIFY(rig.window->editor().scriptChanged);

    // The question comes again; Yes saves to the current file.
    const QString file = rig.folder.filePath(QStringLiteral("kept.ws"));
    rig.window->scriptFileDialog().FileName = file.toStdString();
    rig.window->scriptFileDialog().FileTitle = "kept.ws";
    rig.window->show();
    rig.shell.answers = {BoxAnswer::Yes};
    rig.window->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    QVERIFY(!rig.window->isVisible());
    QCOMPARE(rig.shell.boxes.size(), std::size_t{2});
    QVERIFY(QFile::exists(file));
    QVERIFY(!rig.window->editor().scriptChanged);

    // Without changes it just hides; at shutdown it closes without asking.
    rig.window->show();
    QVERIFY(!rig.window->close());
    rig.window->show();
    rig.window->editor().scriptChanged = true;
    rig.window->mainWindowRunning = false;
    QVERIFY(rig.window->close());
    QCOMPARE(rig.shell.boxes.size(), std::size_t{2});
  }

  void resizeKeepsTheRules() {
    Rig rig;
    rig.window->show();
    const double tpp = 1440.0 / rig.window->screen()->logicalDotsPerInchY();
    const auto px = [tpp](double twips) { return static_cast<int>(twips / tpp); };
    QVERIFY(rig.window->minimumHeight() >= px(3825));
    QVERIFY(rig.window->minimumWidth() >= px(360));
    rig.window->resize(500, 600);
    QTRY_COMPARE(rig.window->size(), QSize(500, 600));
    QPlainTextEdit* box = rig.text();
    QTreeWidget* tree = rig.tree();
    const int width = static_cast<int>(500 * tpp - 360) / tpp;
    QVERIFY(std::abs(box->width() - width) <= 1);
    QVERIFY(std::abs(box->height() - static_cast<int>((600 * tpp - 3825) / tpp)) <= 1);
    QCOMPARE(tree->width(), box->width());
    QVERIFY(std::abs(tree->y() - (box->geometry().bottom() + 1 + px(120))) <= 1);
    QVERIFY(tree->geometry().bottom() < rig.window->centralWidget()->height());
  }
};

QTEST_MAIN(ScriptEditorTest)
#include "script_editor_test.moc"
