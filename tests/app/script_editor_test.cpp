// The script editor window: the command tree, double-click insertion and the caret, the File
// menu, closing while the main window runs, and the resize rules.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <QTreeWidget>
#include <cmath>
#include <memory>

#include "app/script_text_edit.h"
#include "app/script_window.h"
#include "bot/bot.h"
#include "doubles.h"
#include "engine/engine_bot.h"
#include "scripted_prompter.h"

using wyrel::BoxAnswer;
using wyrel::app::frmWS;

namespace {

// Runs the script editor against a temporary folder and compares three texts: the box, which
// breaks lines with \n, the editor's scriptText, which uses \r\n, and the script the bot is
// running. Saving and opening carry the text over to the running script; typing and New leave that
// alone. Each test builds its own Rig, whose shell answers message boxes and whose prompter
// supplies file names and line numbers, so answers must be queued before the action that asks for
// them. Results that may arrive late, such as diagnostics or the completion popup, are polled with
// QTRY.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

// Opened without text mode, so \r\n and the byte A0 reach the disk exactly as given. QVERIFY
// returns from this helper only: after a failed open the test is marked failed, but its body runs
// on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Nine lines, of which four are usable: (0:1), (1:10), (5:100) and (0:22). The others are each
// turned down for a different reason. The last line is a cause placed after them, so it shows that
// reading goes on past a rejected line and that a command is filed by its category, not by its
// place in the list.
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

// No fixture is shared between the tests; a test that needs an editor makes a Rig of its own, so
// text, queued answers and files don't carry over from one to the next.
class ScriptEditorTest : public QObject {
  Q_OBJECT

  struct Rig {
    // The bot gets its folder and shell, and the command list is written, before the window is
    // made. The tests never ask the window to load the list later, so a list written after this
    // point would leave the tree empty.
    explicit Rig(bool withCommandList = true) {
      bot.programFolder = folder.path().toStdString();
      bot.currentDirectory = folder.path().toStdString();
      bot.shell = &shell;
      if (withCommandList) WriteFile(folder.filePath(QStringLiteral("WSList.ws")), kCommandList);
      window = std::make_unique<frmWS>(bot, prompter);
      // While this is true, closing the window only hides it and close() returns false. A test of
      // the real closing has to set it to false first.
      window->mainWindowRunning = true;
    }
    QPlainTextEdit* text() const {
      return window->findChild<QPlainTextEdit*>(QStringLiteral("txtScript"));
    }
    QTreeWidget* tree() const { return window->findChild<QTreeWidget*>(QStringLiteral("tvwCmds")); }
    // Fires the action itself, so the window needn't be shown or active. Tests of the keys send
    // key events instead.
    void trigger(const char* action) const {
      window->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }
    // Members are destroyed in reverse order: the window goes first, while the bot, shell and
    // prompter it works with still exist, and the folder goes last, taking its files with it. Keep
    // the window at the end and the folder at the start.
    QTemporaryDir folder;
    wyrel::EngineBot bot;
    wyrel::test::ScriptedShell shell;
    wyrel::test::ScriptedPrompter prompter;
    std::unique_ptr<frmWS> window;
  };

 private slots:
  void treeHoldsTheUsableCommandsByCategory() {
    Rig rig;
    QTreeWidget* tree = rig.tree();
    // Three roots, although the list also holds a line of category 2: an unknown category gets no
    // root of its own.
    QCOMPARE(tree->topLevelItemCount(), 3);
    const QStringList roots{"Causes", "Additional Conditions", "Effects"};
    const QList<QStringList> children{
        {"(0:1) When the bot has connected,", "(0:22) When someone leaves,"},
        {"(1:10) and the triggering furre is the bot's owner,"},
        {"(5:100) say {...}."}};
    for (int i = 0; i < 3; ++i) {
      QTreeWidgetItem* root = tree->topLevelItem(i);
      QCOMPARE(root->text(0), roots[i]);
      // Collecting the children into a list and comparing it whole catches a missing, an extra and
      // a misplaced command alike. Causes must come out as (0:1), (0:22), in file order.
      QStringList lines;
      for (int c = 0; c < root->childCount(); ++c) lines << root->child(c)->text(0);
      QCOMPARE(lines, children[i]);
    }
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor"));
    // A new editor starts with a header, a blank line and the end line. Putting that text into the
    // box must not count as an edit, or an untouched editor would ask about saving when closed.
    QCOMPARE(rig.text()->toPlainText(),
             QStringLiteral("WSPK 01.00 Wyrel\n\n*Endtriggers* 9999 *Endtriggers*\n"));
    QVERIFY(!rig.window->editor().scriptChanged);
  }

  // A missing list is no error: the three roots are still there, just without children.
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
    // The blank in front isn't part of the tree item's text; it is added on insertion according to
    // the category: none for causes, one for conditions, five for effects.
    QTest::newRow("condition, one blank")
        << 1 << 0 << 17
        << "WSPK 01.00 Wyrel\n (1:10) and the triggering furre is the bot's owner,\n\n*End*";
    QTest::newRow("effect, five blanks")
        << 2 << 0 << 17 << "WSPK 01.00 Wyrel\n     (5:100) say {...}.\n\n*End*";
    // A command is a line of its own: inside a line, it goes below that line.
    QTest::newRow("inside a line, below it")
        << 0 << 0 << 3 << "WSPK 01.00 Wyrel\n(0:1) When the bot has connected,\n\n*End*";
    // Position 18 is the start of *End*, since the header fills 0 to 15 and the two breaks are 16
    // and 17. The command goes in front of that line and pushes it down.
    QTest::newRow("after two line breaks")
        << 2 << 0 << 18 << "WSPK 01.00 Wyrel\n\n     (5:100) say {...}.\n*End*";
    // Position 23 is behind the last character, where no line break follows. The insertion
    // therefore has to add a break before the command as well as the one after it.
    QTest::newRow("at the very end")
        << 0 << 1 << 23 << "WSPK 01.00 Wyrel\n\n*End*\n(0:22) When someone leaves,\n";
  }
  void doubleClickInsertsAtTheCaret() {
    QFETCH(int, root);
    QFETCH(int, child);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    Rig rig;
    rig.window->show();
    QPlainTextEdit* box = rig.text();
    // setPlainText also clears the undo history, so the undo at the end of the test can take back
    // nothing but the insertion.
    box->setPlainText(QStringLiteral("WSPK 01.00 Wyrel\n\n*End*"));
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(caret);
    box->setTextCursor(cursor);
    QTreeWidget* tree = rig.tree();
    // A child of a collapsed root has no rectangle on screen, and the clicks below are aimed at
    // the middle of that rectangle.
    tree->expandAll();
    QTreeWidgetItem* node = tree->topLevelItem(root)->child(child);
    tree->setCurrentItem(node);
    const QPoint at = tree->visualItemRect(node).center();
    // The expected text holds the command once, so the single click and the double-click after it
    // must together cause just one insertion.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(box->toPlainText(), expected);
    // The caret stands at the start of the line after the inserted one.
    const int lineEnd = static_cast<int>(expected.indexOf('\n', expected.indexOf(node->text(0))));
    // In the row "effect, five blanks" the command begins at 17 + 5 = 22 and is 18 characters
    // long, so its line break is at 40 and the caret must stand at 41.
    QCOMPARE(box->textCursor().position(), lineEnd + 1);
    // The box knows only \n; the editor's own copy of the text must have \r\n in its place,
    // already updated by the insertion and without a save.
    QCOMPARE(QString::fromStdString(rig.window->editor().scriptText),
             QString(expected).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    QVERIFY(rig.window->editor().scriptChanged);
    // The insertion is one step of the box's undo.
    box->undo();
    QCOMPARE(box->toPlainText(), QStringLiteral("WSPK 01.00 Wyrel\n\n*End*"));
  }

  void noBreakSpacesSurviveTheBox() {
    Rig rig;
    const QString file = rig.folder.filePath(QStringLiteral("nbsp.ws"));
    // toPlainText turns a no-break space into an ordinary one, so an editor that took its text
    // from there would lose the byte A0.
    WriteFile(file, "say\xA0this\r\n");
    rig.window->LoadScriptFile(file.toStdString());
    // Typing a character makes the editor take its text from the box again; without it the check
    // would only see what was loaded.
    QTest::keyClicks(rig.text(), QStringLiteral("x"));
    // The line break that ended the file is gone from the text. Loading drops one final break,
    // which matches the one that saving adds.
    QCOMPARE(rig.window->editor().scriptText, std::string("xsay\xA0this"));
  }

  void doubleClickOnARootInsertsNothing() {
    Rig rig;
    rig.window->show();
    const QString before = rig.text()->toPlainText();
    QTreeWidget* tree = rig.tree();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    tree->setCurrentItem(root);
    // The handler is called directly with a root as the current item, so the test doesn't depend
    // on where a click would land. It must tell a root from a command by itself.
    rig.window->tvwCmds_DblClick();
    QCOMPARE(rig.text()->toPlainText(), before);
  }

  void typingMarksTheScriptChangedButDoesNotRunIt() {
    Rig rig;
    rig.window->show();
    // A marker that no editor text contains, so the last check would notice if typing reached the
    // bot.
    rig.bot.script.setScriptText("running");
    rig.text()->setFocus();
    rig.text()->moveCursor(QTextCursor::End);
    QTest::keyClicks(rig.text(), QStringLiteral("x"));
    QVERIFY(rig.window->editor().scriptChanged);
    // The starter text ends with a line break, so a character typed at the very end stands alone
    // on a new last line.
    QCOMPARE(rig.window->editor().scriptText,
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
    // A reference into the prompter's list, used only before the next file question is asked; a
    // later request could move the stored ones.
    const auto& request = rig.prompter.files.front();
    QVERIFY(request.save);
    QCOMPARE(request.title, QStringLiteral("Save WyrelSpeak Script As..."));
    QCOMPARE(request.parent, rig.window.get());
    const QString written = chosen + QStringLiteral(".ws");
    // The file has one \r\n more than the text: "line\r\n" is written as "line\r\n\r\n". The
    // running script, checked next, doesn't get the extra break.
    QCOMPARE(ReadAll(written), QByteArray("WSPK 01.00 Wyrel\r\nline\r\n\r\n"));
    QCOMPARE(rig.bot.script.scriptText(), std::string("WSPK 01.00 Wyrel\r\nline\r\n"));
    QVERIFY(!rig.window->editor().scriptChanged);
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor - [") +
                                            QDir::toNativeSeparators(written) +
                                            QStringLiteral("]"));

    // Opened again, the file gives back the same text.
    rig.trigger("mnuNew");
    // New comes first so that the box holds something else; otherwise the text could match without
    // the file having been read.
    rig.prompter.fileAnswers.push_back(written);
    rig.trigger("mnuOpen");
    QCOMPARE(rig.prompter.files.back().title, QStringLiteral("Select a WyrelSpeak Script to Open"));
    QCOMPARE(rig.text()->toPlainText(), QStringLiteral("WSPK 01.00 Wyrel\nline\n"));
    // After opening, the caret is at the top, not behind the loaded text.
    QCOMPARE(rig.text()->textCursor().position(), 0);
    // New had marked the text as changed, and opening a file takes that mark away.
    QVERIFY(!rig.window->editor().scriptChanged);
  }

  void openReplacesTheTextAndTheRunningScript() {
    Rig rig;
    const QString file = rig.folder.filePath(QStringLiteral("other.ws"));
    // The line ends are mixed on purpose: a bare \n and a \r\n must each become one break, \n in
    // the box and \r\n in the running script. The last line has no break at all and must not lose
    // its text.
    WriteFile(file, "WSPK 01.00 Wyrel\n(0:0)\r\nEnd");
    // Answers are used in order: the first Open is cancelled, the second gets the file.
    rig.prompter.fileAnswers = {std::nullopt, file};
    rig.trigger("mnuOpen");  // cancelled: nothing changes
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor"));
    rig.trigger("mnuOpen");
    QCOMPARE(rig.text()->toPlainText(), QStringLiteral("WSPK 01.00 Wyrel\n(0:0)\nEnd"));
    QCOMPARE(rig.bot.script.scriptText(), std::string("WSPK 01.00 Wyrel\r\n(0:0)\r\nEnd"));
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor - [") +
                                            QDir::toNativeSeparators(file) + QStringLiteral("]"));
    // The dialog remembers the opened file with the platform's separators, the same form the
    // caption shows.
    QCOMPARE(rig.window->scriptFileDialog().fileName, QDir::toNativeSeparators(file).toStdString());
  }

  void newStartsAnUnsavedScript() {
    Rig rig;
    const QString file = rig.folder.filePath(QStringLiteral("a.ws"));
    WriteFile(file, "old");
    rig.window->LoadScriptFile(file.toStdString());
    QCOMPARE(rig.text()->toPlainText(), QStringLiteral("old"));
    // Set after the load, so that the check at the end depends only on what New does to the
    // running script.
    rig.bot.script.setScriptText("kept");
    rig.trigger("mnuNew");
    QCOMPARE(rig.text()->toPlainText(),
             QStringLiteral("WSPK 01.00 Wyrel\n\n*Endtriggers* 9999 *Endtriggers*\n"));
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor"));
    // The remembered name is emptied too; if it stayed, the next Save would write the new script
    // over a.ws.
    QCOMPARE(rig.window->scriptFileDialog().fileName, std::string());
    // A new script counts as unsaved before a key is pressed, which is why closing after New asks
    // the question.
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
    // The separator takes a position of its own, so Exit is item 5 of six. Its empty caption is
    // also what tells the test to expect a separator.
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
    QCOMPARE(bar.size(), 2);  // File, then Edit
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
    // Shortcuts are delivered only in an active window, so keys sent before this wait could be
    // lost.
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    rig.text()->setFocus();
    rig.prompter.fileAnswers.push_back(file);
    // The answer queued above already ends in .ws, and the file must appear under exactly that
    // name.
    QTest::keyClick(rig.text(), Qt::Key_F12);
    QCOMPARE(rig.prompter.files.size(), std::size_t{1});
    QVERIFY(rig.prompter.files.back().save);
    QVERIFY(QFile::exists(file));
    rig.text()->moveCursor(QTextCursor::End);
    QTest::keyClicks(rig.text(), QStringLiteral("x"));
    // The saving key is the menu's, not a key typed into the script.
    QTest::keyClick(rig.text(), Qt::Key_S, Qt::ControlModifier);
    // The starter text ends in \r\n, the typed x follows, and saving adds the final \r\n.
    QVERIFY(ReadAll(file).endsWith("\r\nx\r\n"));
    QVERIFY(!rig.window->editor().scriptChanged);
    QTest::keyClick(rig.text(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor"));
    // Cancelling here keeps the unsaved text that New made, so leaving with Ctrl+Q further down
    // still has something to ask about.
    rig.prompter.fileAnswers.push_back(std::nullopt);
    QTest::keyClick(rig.text(), Qt::Key_O, Qt::ControlModifier);
    // Two requests in total, one from F12 and one from Ctrl+O, which also shows that Ctrl+S wrote
    // to the known file without asking for a name.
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
    // False although the window goes away: it was hidden, not closed.
    QVERIFY(!rig.window->close());
    QCOMPARE(rig.shell.boxes.size(), std::size_t{1});
    QCOMPARE(rig.shell.boxes[0].text,
             std::string("Do you want to save any changes to your script?"));
    // After New the old file is no longer the current one, and answering No writes nothing, so its
    // bytes stay as they were.
    QCOMPARE(ReadAll(file), QByteArray("WSPK 01.00 Wyrel\r\n"));
  }

  void theTextBoxAboveTheTree() {
    Rig rig;
    rig.window->show();
    QPlainTextEdit* box = rig.text();
    // Fixed pitch by measure: some monospace faces are reported otherwise by the font database.
    const QFontMetrics m(box->font());
    // Narrow, wide and blank characters as well as those used in scripts are each measured against
    // M; in a proportional face at least one would differ.
    for (const QChar c : QStringLiteral("iW.0 m|{")) {
      QCOMPARE(m.horizontalAdvance(c), m.horizontalAdvance(QLatin1Char('M')));
    }
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(rig.tree()->y() > box->geometry().bottom());
    QTreeWidget* tree = rig.tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      // Each root carries its caption a second time as UserRole data, so both must change together
      // if a caption does.
      QCOMPARE(tree->topLevelItem(i)->data(0, Qt::UserRole).toString(),
               tree->topLevelItem(i)->text(0));
    }
  }

  void closingHidesWhileTheMainWindowRuns() {
    Rig rig;
    rig.window->show();
    // The flag is set by hand, which stands for an edit without typing one.
    rig.window->editor().scriptChanged = true;
    rig.shell.answers = {BoxAnswer::No};
    QVERIFY(!rig.window->close());
    QVERIFY(!rig.window->isVisible());
    QCOMPARE(rig.shell.boxes.size(), std::size_t{1});
    QCOMPARE(rig.shell.boxes[0].text,
             std::string("Do you want to save any changes to your script?"));
    QCOMPARE(rig.shell.boxes[0].title, std::string("Save Script"));
    // Answering No hides the window but keeps the text and its mark, so the unsaved work is still
    // there when the editor is shown again.
    QVERIFY(rig.window->editor().scriptChanged);

    // The question comes again; Yes saves to the current file.
    const QString file = rig.folder.filePath(QStringLiteral("kept.ws"));
    // Filling in the dialog's name makes kept.ws the current file, so Yes can save without asking
    // where.
    rig.window->scriptFileDialog().fileName = file.toStdString();
    rig.window->scriptFileDialog().fileTitle = "kept.ws";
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
    // The text is marked as changed once more, yet the count of boxes stays at two: with the main
    // window gone, close() succeeds and no question is put.
    rig.window->editor().scriptChanged = true;
    rig.window->mainWindowRunning = false;
    QVERIFY(rig.window->close());
    QCOMPARE(rig.shell.boxes.size(), std::size_t{2});
  }

  void theEditorHasTheProgramIcon() {
    Rig rig;
    QVERIFY(!rig.window->windowIcon().isNull());
  }

  void atItsMinimumHeightTheTextBoxStillShows() {
    Rig rig;
    rig.window->show();
    rig.window->resize(rig.window->minimumSize());
    // The window system may apply the new size a little later, so the height is polled before the
    // box is measured.
    QTRY_COMPARE(rig.window->height(), rig.window->minimumHeight());
    QPlainTextEdit* box = rig.text();
    // Taking 3825 twips off the window's height gives the height of the box, so a minimum of just
    // that much would leave it nothing. The minimum has to add room for three lines of the box's
    // font.
    QVERIFY2(box->height() >= 3 * QFontMetrics(box->font()).lineSpacing(),
             qPrintable(QString::number(box->height())));
    QVERIFY(rig.tree()->y() > box->geometry().bottom());
  }

  // Formats as the highlighter left them in the layout of a block.
  static QTextCharFormat FormatAt(QPlainTextEdit* box, int line, int column) {
    // Line and column both count from 0, and a range covers its start but not start + length. A
    // column that no range covers gives an empty format, which has no colour, weight or underline
    // set.
    const QTextBlock block = box->document()->findBlockByNumber(line);
    for (const auto& range : block.layout()->formats()) {
      if (column >= range.start && column < range.start + range.length) return range.format;
    }
    return {};
  }

  void linesAreColouredByWhatTheRunnerMakesOfThem() {
    Rig rig;
    rig.window->show();
    rig.text()->setPlainText(QStringLiteral(
        "WSPK 01.00 Wyrel\n* a note\n(0:3) When someone speaks,\n (1:6) and {hi [player]},\n"
        "     (5:8) say {hello}\n(0:3x) broken\n*Endtriggers* 9999 *Endtriggers*\n"));
    QPlainTextEdit* box = rig.text();
    // The three columns hit the category digit of each head, behind no blank, one blank and five
    // blanks: column 1, 2 and 6.
    const QColor cause = FormatAt(box, 2, 1).foreground().color();
    const QColor condition = FormatAt(box, 3, 2).foreground().color();
    const QColor effect = FormatAt(box, 4, 6).foreground().color();
    QVERIFY(cause != condition && condition != effect && cause != effect);
    QVERIFY(FormatAt(box, 1, 2).fontItalic());                      // commentary
    QVERIFY(FormatAt(box, 5, 1).fontStrikeOut());                   // unreadable
    QCOMPARE(FormatAt(box, 2, 1).fontWeight(), int(QFont::Bold));   // cause
    // In this line the braces run from column 11 to 23 and [player] from 15 to 22. Columns 16 and
    // 20 therefore both lie in the name inside the parameter, so the parameter's underline must
    // survive under the name's bold type and colour.
    QVERIFY(FormatAt(box, 3, 16).fontUnderline());                  // {parameter}
    QCOMPARE(FormatAt(box, 3, 20).fontWeight(), int(QFont::Bold));  // [player]
    QVERIFY(FormatAt(box, 3, 20).foreground().color() != condition);
    // Readable on a dark base: the text colours keep away from it.
    QPalette dark = box->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    box->setPalette(dark);
    // The new palette has to reach the highlighter before the colours change, hence the polling.
    // Lightness runs from 0 to 255, so above 128 means the lighter half, away from a base of 30.
    QTRY_VERIFY(FormatAt(box, 4, 6).foreground().color().lightness() > 128);
  }

  void aFindingIsUnderlinedWithItsMessageAfterTypingStops() {
    Rig rig;
    rig.bot.profile.maps = "furn.map";  // the speech effect may run
    rig.window->show();
    QPlainTextEdit* box = rig.text();
    QTextCursor c = box->textCursor();
    // Position 17 is the blank second line of the starter text, behind the 16 characters of the
    // header and its break.
    c.setPosition(17);
    c.insertText(QStringLiteral("(0:3) speech\n     (5:8) {hi [palyer}\n"));
    // The insertion leaves the caret at the start of the line after the effect. Up, end of block
    // and one step left bring it between "palyer" and the closing brace, where the missing bracket
    // belongs.
    c.movePosition(QTextCursor::Up);
    c.movePosition(QTextCursor::EndOfBlock);
    c.movePosition(QTextCursor::Left);
    box->setTextCursor(c);
    // The bracket is typed as a key so that the check is started the way a user's typing starts
    // it; it turns "[palyer" into a complete name that isn't known.
    QTest::keyClick(box, Qt::Key_BracketRight);
    auto* edit = qobject_cast<wyrel::app::ScriptTextEdit*>(box);
    QVERIFY(edit != nullptr);
    QTRY_VERIFY(!edit->diagnostics().empty());
    QCOMPARE(QString::fromStdString(edit->diagnostics()[0].code), QStringLiteral("unknown-name"));
    // The underline covers the name; the tooltip there says what is wrong.
    const int at = box->document()->findBlockByNumber(2).position() + 16;
    bool underlined = false;
    // The caret's position is a document offset, so the block's start is added: five blanks,
    // "(5:8)", a blank, "{hi " and "[" fill columns 0 to 15, and 16 is the p. A selection covers
    // its start but not its end.
    for (const auto& s : box->extraSelections()) {
      if (s.cursor.selectionStart() <= at && at < s.cursor.selectionEnd()) {
        underlined = s.format.underlineStyle() == QTextCharFormat::WaveUnderline;
      }
    }
    QVERIFY(underlined);
    QVERIFY(edit->diagnosticsAt(at).contains(QStringLiteral("did you mean [player]")));
    QTextCursor there(box->document());
    there.setPosition(at);
    // cursorRect gives viewport coordinates, so the help event is sent to the viewport, not to the
    // box around it; its global position is worked out from the same point.
    const QPoint point = box->cursorRect(there).center();
    QHelpEvent help(QEvent::ToolTip, point, box->viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(box->viewport(), &help);
    QTRY_VERIFY(QToolTip::text().contains(QStringLiteral("unknown-name")));

    // The problems list shows it; a double-click goes to it; the quick fix mends it.
    auto* problems = rig.window->findChild<QListWidget*>(QStringLiteral("lstProblems"));
    // One row for one finding. The list shows itself only while it has rows, as the end of this
    // test checks.
    QTRY_COMPARE(problems->count(), 1);
    QVERIFY(problems->isVisible());
    QVERIFY(problems->geometry().top() > rig.tree()->geometry().bottom());
    // The caret is moved away first, so the position found after the double-click can only come
    // from it.
    box->moveCursor(QTextCursor::Start);
    QListWidgetItem* item = problems->item(0);
    const QPoint centre = problems->visualItemRect(item).center();
    QTest::mousePress(problems->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(problems->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(problems->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(box->textCursor().blockNumber(), 2);
    // Column 15 is the opening bracket, where the finding starts.
    QCOMPARE(box->textCursor().positionInBlock(), 15);
    // The row says all of itself, wraps, and shows its severity by an icon.
    QVERIFY(problems->wordWrap());
    QCOMPARE(item->toolTip(), item->text());
    QVERIFY(!item->icon().isNull());
    // The double-click left the caret on the finding, and that is where the fix is applied. A true
    // result means the text was changed.
    QVERIFY(rig.window->applyFix());
    QVERIFY(box->toPlainText().contains(QStringLiteral("{hi [player]}")));
    // The row goes only when the text has been checked again, so both the count and the hiding are
    // polled.
    QTRY_COMPARE(problems->count(), 0);
    QTRY_VERIFY(!problems->isVisible());
    // Where no fix applies, the menu's Quick Fix says so instead of doing nothing in silence.
    rig.trigger("mnuQuickFix");
    QVERIFY2(
        rig.window->statusBar()->currentMessage().startsWith(QStringLiteral("No suggested fix")),
        qPrintable(rig.window->statusBar()->currentMessage()));
  }

  // The Edit menu holds what a text editor offers, each with its key.
  void editMenuItems() {
    Rig rig;
    const QList<QAction*> bar = rig.window->menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QMenu* edit = bar[1]->menu();
    QCOMPARE(edit->objectName(), QStringLiteral("mnuEdit"));
    QCOMPARE(edit->title(), QStringLiteral("&Edit"));
    QStringList shown;
    for (QAction* a : edit->actions()) {
      // Separators have no key and no place in the expected list. The comparison below covers the
      // order of the other items as well as their names.
      if (a->isSeparator()) continue;
      QVERIFY2(!a->shortcut().isEmpty(), qPrintable(a->objectName()));
      shown << a->objectName();
    }
    QCOMPARE(shown, (QStringList{"mnuUndo", "mnuRedo", "mnuCut", "mnuCopy", "mnuPaste", "mnuFind",
                                 "mnuFindNext", "mnuReplace", "mnuQuickFix", "mnuGoToLine"}));
    // Go to Line asks for the number and goes there.
    rig.text()->setPlainText(QStringLiteral("one\ntwo\nthree"));
    // The user counts lines from 1 and the document counts blocks from 0, so "3" must lead to
    // block 2.
    rig.prompter.inputAnswers.push_back(QStringLiteral("3"));
    rig.trigger("mnuGoToLine");
    QCOMPARE(rig.text()->textCursor().blockNumber(), 2);
    // The text has three lines. A number past the end leaves the caret where it was, on block 2,
    // and the status bar says why.
    rig.prompter.inputAnswers.push_back(QStringLiteral("9"));
    rig.trigger("mnuGoToLine");
    QCOMPARE(rig.text()->textCursor().blockNumber(), 2);
    QVERIFY(rig.window->statusBar()->currentMessage().contains(QStringLiteral("no line 9")));
  }

  // Ctrl+F puts the typing into the find box; Find has no replace field, nor its label.
  void findTakesTheFocusAndShowsOnlyWhatItUses() {
    Rig rig;
    rig.window->show();
    // Without an active window there is no focus widget, and the check on where the typing goes
    // could not succeed.
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    rig.text()->setFocus();
    QTest::keyClick(rig.text(), Qt::Key_F, Qt::ControlModifier);
    auto* find = rig.window->findChild<QDialog*>(QStringLiteral("frmFind"));
    QVERIFY(find && find->isVisible());
    auto* box = find->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QVERIFY(!find->findChild<QWidget*>(QStringLiteral("lblReplace"))->isVisible());
    QVERIFY(!find->findChild<QWidget*>(QStringLiteral("txtReplace"))->isVisible());
    // The dialog found earlier is used again, so the replace field must appear in that same dialog
    // and not in a second one.
    rig.window->showFind(true);
    QVERIFY(find->findChild<QWidget*>(QStringLiteral("lblReplace"))->isVisible());
  }

  // The filter box sits above the tree's items and hides none of them.
  void theCommandFilterCoversNoItem() {
    Rig rig;
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    QTreeWidget* tree = rig.tree();
    auto* filter = tree->findChild<QLineEdit*>(QStringLiteral("txtCmdFilter"));
    const QRect first = tree->visualItemRect(tree->topLevelItem(0));
    // Item rectangles are in the viewport's coordinates, while the filter lies in the tree, so the
    // corner is mapped to the tree before the two are compared.
    const QPoint firstTop = tree->viewport()->mapTo(tree, first.topLeft());
    QVERIFY2(firstTop.y() >= filter->geometry().bottom(),
             qPrintable(
                 QStringLiteral("%1 under %2").arg(firstTop.y()).arg(filter->geometry().bottom())));
  }

  void typingACategoryOffersItsCommandsAndInsertsTheChosenLine() {
    Rig rig;
    rig.window->show();
    QPlainTextEdit* box = rig.text();
    box->setPlainText(QStringLiteral("WSPK 01.00 Wyrel\n\n*End*"));
    QTextCursor c = box->textCursor();
    c.setPosition(17);
    box->setTextCursor(c);
    // Sent as key clicks because the popup answers to typing; text put in with setPlainText would
    // not show that.
    QTest::keyClicks(box, QStringLiteral("(0:"));
    QCompleter* completer = box->findChild<QCompleter*>(QStringLiteral("completer"));
    QVERIFY(completer != nullptr);
    QTRY_VERIFY(completer->popup()->isVisible());
    // The command list has two usable causes, (0:1) and (0:22), and the popup must offer just
    // these for "(0:".
    QCOMPARE(completer->completionCount(), 2);
    QCOMPARE(completer->currentCompletion(), QStringLiteral("(0:1) When the bot has connected,"));
    // The first row is already chosen when the popup opens, so one Down moves to the second,
    // (0:22).
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    // The typed "(0:" is replaced, not added to, and a line break follows the command, so the
    // caret lands on block 2, ready for the next one.
    QCOMPARE(box->toPlainText(),
             QStringLiteral("WSPK 01.00 Wyrel\n(0:22) When someone leaves,\n\n*End*"));
    QCOMPARE(box->textCursor().blockNumber(), 2);
    // Conditions come indented by one blank, as the tree inserts them.
    QTest::keyClicks(box, QStringLiteral("(1:"));
    QTRY_VERIFY(completer->popup()->isVisible());
    // Return without Down takes the first row; only one condition is in the list.
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QVERIFY(box->toPlainText().contains(
        QStringLiteral("\n (1:10) and the triggering furre is the bot's owner,\n")));
    // [names] from the built-ins.
    QTest::keyClicks(box, QStringLiteral("[wyrel.na"));
    QTRY_VERIFY(completer->popup()->isVisible());
    // The completion fills in the rest of the name together with its closing bracket.
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QVERIFY(box->toPlainText().contains(QStringLiteral("[wyrel.name]")));
  }

  void findFindNextAndReplace() {
    Rig rig;
    rig.window->show();
    QPlainTextEdit* box = rig.text();
    rig.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    // The two lines differ only in the case of the H, so the searches below also show that case is
    // ignored.
    box->setPlainText(QStringLiteral("WSPK 01.00 Wyrel\n(5:8) {Hello}\n(5:8) {hello}\n"));
    box->moveCursor(QTextCursor::Start);
    QTest::keyClick(box, Qt::Key_F, Qt::ControlModifier);
    auto* find = rig.window->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    QVERIFY(find != nullptr);
    QVERIFY(find->isVisible());
    find->setText(QStringLiteral("hello"));
    // The find dialog took the focus, so the main window is made active again before F3 is sent to
    // the box.
    rig.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    QTest::keyClick(box, Qt::Key_F3);
    // The match is selected with its own spelling, "Hello", although "hello" was searched for.
    QCOMPARE(box->textCursor().selectedText(), QStringLiteral("Hello"));
    QCOMPARE(box->textCursor().blockNumber(), 1);
    QTest::keyClick(box, Qt::Key_F3);
    QCOMPARE(box->textCursor().blockNumber(), 2);
    QTest::keyClick(box, Qt::Key_F3);  // round again from the start
    QCOMPARE(box->textCursor().blockNumber(), 1);
    QTest::keyClick(box, Qt::Key_H, Qt::ControlModifier);
    auto* replace = rig.window->findChild<QLineEdit*>(QStringLiteral("txtReplace"));
    QVERIFY(replace->isVisible());
    replace->setText(QStringLiteral("Bye"));
    // The last F3 left the first match selected. A count of two shows that the replacing includes
    // that one and doesn't begin behind the caret.
    QCOMPARE(rig.window->replaceAll(), 2);
    QCOMPARE(box->toPlainText(), QStringLiteral("WSPK 01.00 Wyrel\n(5:8) {Bye}\n(5:8) {Bye}\n"));
    QVERIFY(rig.window->editor().scriptChanged);
  }

  void theCommandTreeFiltersAndTheCaptionMarksUnsavedText() {
    Rig rig;
    rig.window->show();
    auto* filter = rig.window->findChild<QLineEdit*>(QStringLiteral("txtCmdFilter"));
    QVERIFY(filter != nullptr);
    // Upper case on purpose: it must match "When someone leaves," all the same.
    filter->setText(QStringLiteral("LEAVES"));
    QTreeWidgetItem* causes = rig.tree()->topLevelItem(0);
    // Filtered commands are hidden, not removed, so the child indexes stay valid and clearing the
    // filter brings them back.
    QVERIFY(causes->child(0)->isHidden());
    QVERIFY(!causes->child(1)->isHidden());
    QVERIFY(rig.tree()->topLevelItem(1)->child(0)->isHidden());
    filter->clear();
    QVERIFY(!causes->child(0)->isHidden());

    auto* mark = rig.window->findChild<QLabel*>(QStringLiteral("lblModified"));
    QVERIFY(mark != nullptr && mark->text().isEmpty());
    QTest::keyClicks(rig.text(), QStringLiteral("x"));
    // The mark is read straight after the key without polling, so it has to change during the edit
    // itself.
    QCOMPARE(mark->text(), QStringLiteral("Unsaved changes"));
    // The caption itself stays what the program promises.
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("WyrelSpeak Script Editor"));
  }

  void resizeKeepsTheRules() {
    Rig rig;
    rig.window->show();
    // Sizes are given in twips, 1440 to the inch. At 96 dots per inch that makes 15 twips a pixel,
    // so 3825 is 255 pixels, 360 is 24 and 120 is 8.
    const double tpp = 1440.0 / rig.window->screen()->logicalDotsPerInchY();
    const auto px = [tpp](double twips) { return static_cast<int>(twips / tpp); };
    // A lower bound, not an exact value, since the minimum must also leave the text box some
    // lines.
    QVERIFY(rig.window->minimumHeight() >= px(3825));
    QVERIFY(rig.window->minimumWidth() >= px(360));
    rig.window->resize(500, 600);
    QTRY_COMPARE(rig.window->size(), QSize(500, 600));
    QPlainTextEdit* box = rig.text();
    QTreeWidget* tree = rig.tree();
    // At 15 twips a pixel: (500 * 15 - 360) / 15 = 476 pixels. The height in the same way is (600
    // * 15 - 3825) / 15 = 345.
    const int width = static_cast<int>(500 * tpp - 360) / tpp;
    // One pixel of play is allowed, because turning twips into pixels can round either way at
    // other resolutions.
    QVERIFY(std::abs(box->width() - width) <= 1);
    QVERIFY(std::abs(box->height() - static_cast<int>((600 * tpp - 3825) / tpp)) <= 1);
    QCOMPARE(tree->width(), box->width());
    // QRect's bottom() is the last row inside the rectangle, so 1 is added to reach the box's true
    // end before the gap of 120 twips.
    QVERIFY(std::abs(tree->y() - (box->geometry().bottom() + 1 + px(120))) <= 1);
    QVERIFY(tree->geometry().bottom() < rig.window->centralWidget()->height());
  }
};

QTEST_MAIN(ScriptEditorTest)
#include "script_editor_test.moc"
