// A new user's first bot, through the real windows and the real engine: a profile made in the
// configuration dialog, a script built from the command tree, both saved, the program started
// again on the same folder, and a stand-alone session against the stand-in game server.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "app/configuration_dialog.h"
#include "app/console.h"
#include "app/main_window.h"
#include "app/script_window.h"
#include "raw_world.h"
#include "sim/world_server.h"
#include "window_rig.h"

using wyrel::app::Console;
using wyrel::app::ConsoleKind;
using wyrel::app::frmCfg;

namespace {

// Generous, so that a slow machine never fails the session; a broken one still ends.
constexpr int kSessionWaitMs = 30000;

// The digits of the last field turn up at the end of the login's color line: 0 is the space after
// "abcdefghij", 1 the exclamation mark, 2 the quotation mark. That space is therefore data, not a
// separator. The name keeps its bar here and at login, while the status bar shows it with a space.
const QByteArray kCharacter =
    "name=New|Bot\r\npassword=hunter2\r\ndesc=My very first bot.\r\n"
    "colors=abcdefghij\r\nspec=012\r\n";
// The three digits 0, 1, 2 of the character file become the characters 32, 33 and 34.
const QByteArray kLogin =
    "connect New|Bot hunter2\ncolor abcdefghij !\"\n\ndesc My very first bot. [Tesrin Wyrel]\n";

// What the double-clicks and the typing into the braces make of a new script.
const QString kScript = QStringLiteral(
    "WSPK 01.00 Wyrel\n"
    "(0:1) When the bot has connected to the game server,\n"
    "     (5:2) show the message {Hello from my first bot} in the console and in an attached "
    "game client.\n"
    "(0:3) When someone says something,\n"
    " (1:2) and the message is {hello bot},\n"
    "     (5:8) say {Hello, [player]!} (on active maps only).\n"
    "\n"
    "*Endtriggers* 9999 *Endtriggers*\n");

// A file that cannot be opened yields a text of its own, so a failed comparison tells a missing
// file from an empty one. Without the Text flag the bytes arrive as stored, which the checks for
// \r\n depend on.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

// Replaces what the file held. The bytes go out untranslated, so the \r\n in the test data is the
// same on each platform.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What the game showed; the bot's own lines are in the console beside them.
QStringList Lines(Console& console, ConsoleKind kind = ConsoleKind::Received) {
  QStringList out;
  for (int i = 0; i < console.count(); ++i) {
    // The message shown by the script's (5:2) is expected under Received as well, so the default
    // kind covers the game's text and that line, but not what the bot sent.
    if (console.kindOf(i) == kind) out << console.text(i);
  }
  return out;
}

// The desktop program, shown, with a look into its editor and configuration dialog.
struct Program : wyrel::test::DesktopProgram {
  explicit Program(const QString& folder) : DesktopProgram(folder) { window->show(); }

  // Looks the child up by type and object name at run time; the result is null when no child has
  // both.
  template <class T>
  T* inEditor(const char* name) const {
    return window->editor().findChild<T*>(QString::fromLatin1(name));
  }
  template <class T>
  T* inConfiguration(const char* name) {
    return window->configuration().findChild<T*>(QString::fromLatin1(name));
  }
};

// Edit > Configuration, `steps` while the modal dialog is open, then OK.
void ConfigureAndConfirm(Program& program, const std::function<void(frmCfg&)>& steps) {
  // The menu call below does not return while the modal dialog is open, so the steps are queued
  // first and run from the dialog's own event loop. The flag tells afterwards whether they ran.
  bool ran = false;
  QTimer::singleShot(0, program.window.get(), [&] {
    frmCfg& cfg = program.window->configuration();
    // With no dialog on screen the steps are skipped and `ran` stays false, which the check after
    // the menu call turns into a readable failure.
    if (!cfg.isVisible()) return;
    ran = true;
    steps(cfg);
    // Clicking OK ends the modal loop; without it the menu call would go on waiting.
    cfg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  });
  program.menu("mnuCfg");
  // A failed QVERIFY2 leaves only this function, not the test. That is why callers ask
  // QTest::currentTestFailed() before they go on.
  QVERIFY2(ran, "the configuration dialog did not open from the Edit menu");
  QVERIFY2(!program.window->configuration().isVisible(), "OK did not close the dialog");
}

// Picks an entry the box already offers, by its exact text. A missing entry leaves the selection
// alone and returns false, so the caller can report it.
bool Choose(QComboBox* box, const QString& entry) {
  const int at = box->findText(entry);
  if (at < 0) return false;
  box->setCurrentIndex(at);
  return true;
}

// A double-click on the command whose line starts with `head`, as the user makes it.
void DoubleClickCommand(QTreeWidget* tree, const QString& head) {
  // The commands sit below group items, so the search has to be recursive. Exactly one match is
  // required; otherwise the click could land on another command.
  const auto found = tree->findItems(head, Qt::MatchStartsWith | Qt::MatchRecursive);
  QVERIFY2(found.size() == 1, qPrintable(QStringLiteral("no single command ") + head));
  QTreeWidgetItem* node = found.front();
  // An item in a collapsed group has no rectangle on screen, and one scrolled out of view cannot
  // be hit. Both steps must come before the position is taken.
  node->parent()->setExpanded(true);
  tree->scrollToItem(node);
  const QPoint at = tree->visualItemRect(node).center();
  // The item view accepts a double-click only on the item that the last press hit, so a plain
  // click goes first. Both go to the viewport, because visualItemRect() counts in its coordinates.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// The user clicks at the start of the first empty line, where the next command goes.
void PutCaretOnTheEmptyLine(QPlainTextEdit* box) {
  // Takes the first empty line from the top. The finished script still has one, just before
  // *Endtriggers*, so this can be called again after commands have been inserted.
  for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
    if (block.text().isEmpty()) {
      QTextCursor cursor = box->textCursor();
      cursor.setPosition(block.position());
      box->setTextCursor(cursor);
      return;
    }
  }
  QFAIL("the script has no empty line left");
}

// Selects the placeholder between the braces of the line holding `head` and types over it.
void TypeIntoBraces(QPlainTextEdit* box, const QString& head, const QString& typed) {
  // Offsets in the plain text serve as cursor positions below, since each line break counts as one
  // character in both.
  const QString text = box->toPlainText();
  const qsizetype line = text.indexOf(head);
  QVERIFY2(line >= 0, qPrintable(head + QStringLiteral(" is not in the script")));
  const qsizetype open = text.indexOf(QLatin1Char('{'), line);
  const qsizetype close = text.indexOf(QLatin1Char('}'), open);
  // Also catches braces that were not found: indexOf() then gives -1, which cannot be greater than
  // `line`, already known to be 0 or more.
  QVERIFY(open > line && close > open);
  QTextCursor cursor = box->textCursor();
  // The selection runs from just after the opening brace to just before the closing one, so the
  // first key typed replaces the placeholder and both braces stay.
  cursor.setPosition(static_cast<int>(open + 1));
  cursor.setPosition(static_cast<int>(close), QTextCursor::KeepAnchor);
  box->setTextCursor(cursor);
  QTest::keyClicks(box, typed);
}

}  // namespace

// Qt Test runs the private slots as tests. The helpers further down are plain private methods, so
// they run only when the test calls them, in the order it needs.
class NewUserTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the first test, so the setting holds for both program starts.
  void initTestCase() {
    // As in main(): the main window hides to the tray, only the shutdown ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
  }

  void firstBotFromProfileToSession() {
    // Declared before the server and the programs, so it is destroyed after them and the folder
    // outlives whatever uses its files.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The map line comes before the visitor's speech because (5:8) speaks on active maps only;
    // Allegria is part of the map entry that makeProfile adds.
    wyrel::sim::WorldServer game(wyrel::test::RawWorld({
        wyrel::test::kLoggedIn,
        "send ;allegria.map",
        "send (Welcome to the test server.",
        "send (Visitor: hello bot",
    }));
    // Listening comes first: the port is known only then, and it goes into the settings file
    // before the program starts.
    QVERIFY2(game.listen(), "the stand-in game server found no free port");
    const QString port = QString::number(game.port());
    prepareProgramFolder(folder, port);
    if (QTest::currentTestFailed()) return;

    const QString client = folder.filePath(QStringLiteral("Furcadia.exe"));
    const QString character = folder.filePath(QStringLiteral("New Bot.ini"));
    const QString script = folder.filePath(QStringLiteral("My First Bot.ws"));
    const QString profile = folder.filePath(QStringLiteral("My First Bot.twm"));
    // Placeholder bytes are enough: the test compares only the path, and makeProfile switches the
    // client off.
    QVERIFY(WriteFile(client, "not a real client"));
    QVERIFY(WriteFile(character, kCharacter));

    {
      // The inner block ends the first program completely before the second starts on the same
      // folder. No profile exists yet, so the title has no brackets.
      Program first(folder.path());
      QCOMPARE(first.window->windowTitle(), QStringLiteral("Tesrin Wyrel 0.9.23"));
      makeProfile(first, client, character, port);
      if (QTest::currentTestFailed()) return;
      buildScript(first);
      if (QTest::currentTestFailed()) return;

      // The answer has to be waiting before the action is triggered, since the prompter is asked
      // while the action runs.
      first.prompter.fileAnswers.push_back(script);
      first.inEditor<QAction>("mnuSaveAs")->trigger();
      QCOMPARE(first.window->editor().windowTitle(),
               QStringLiteral("WyrelSpeak Script Editor - [") + QDir::toNativeSeparators(script) +
                   QStringLiteral("]"));
      // The file ends with one more \r\n than the editor's text, which already ends in a line
      // break of its own.
      QCOMPARE(ReadAll(script), kScript.toLatin1().replace("\n", "\r\n") + "\r\n");
      // Saving also hands the script to the bot: buildScript found it empty, and now it holds the
      // text with \r\n but without the file's extra line end.
      QCOMPARE(QString::fromStdString(first.bot.script.scriptText()),
               QString(kScript).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));

      // The profile is saved after the script, so that its Script= line can name the script's
      // file.
      first.prompter.fileAnswers.push_back(profile);
      first.menu("mnuSaveAs");
      QCOMPARE(first.window->windowTitle(), QStringLiteral("Tesrin Wyrel 0.9.23 - [") +
                                                QDir::toNativeSeparators(profile) +
                                                QStringLiteral("]"));
      QCOMPARE(ReadAll(profile),
               QByteArray("[General]\r\nFurcadiaClient=") +
                   QDir::toNativeSeparators(client).toLatin1() +
                   "\r\nFurcadiaCharacter=" + QDir::toNativeSeparators(character).toLatin1() +
                   "\r\nOwners=Bot|Keeper\r\nMaps=Allegria|Island\r\n"
                   "ConnectClient=0\r\nCloseClient=0\r\nLogo=False\r\nPort=" +
                   port.toLatin1() + "\r\nScript=" + QDir::toNativeSeparators(script).toLatin1() +
                   "\r\nAddress=127.0.0.1\r\n\r\n[Ignores]\r\n");

      // The whole list is compared, so an additional file question, or one in another order, fails
      // here.
      QStringList asked;
      for (const auto& request : first.prompter.files) asked << request.title;
      QCOMPARE(asked, (QStringList{"Select a Furcadia client", "Select a Furcadia character",
                                   "Save WyrelSpeak Script As...", "Save Tesrin Wyrel As..."}));

      QVERIFY(first.window->close());
      QVERIFY2(first.prompter.boxes.empty(), "a saved profile needs no save question at exit");
      // Only the beginning is compared; the values from Top= on are left open.
      QVERIFY2(ReadAll(folder.filePath(QStringLiteral("tWyrel.cfg")))
                   .startsWith("[General]\r\nRecent=" +
                               QDir::toNativeSeparators(profile).toLatin1() + "\r\nTop="),
               "the settings file does not name the profile");
    }

    // Gets nothing but the folder. What checkRestored finds must come from the files the first
    // program left there.
    Program second(folder.path());
    checkRestored(second, client, character, profile, script, port);
    if (QTest::currentTestFailed()) return;
    runSession(second, game);
  }

 private:
  // What an installed program has beside it: the command list, and settings whose second port
  // is the one the stand-in game server took.
  void prepareProgramFolder(const QTemporaryDir& folder, const QString& port) {
    // An unreadable list comes back as "<missing>", which the check of its first characters
    // catches.
    const QByteArray commands = ReadAll(QStringLiteral(WYREL_DATA_DIR "/wslist.ws"));
    QVERIFY2(commands.startsWith("(0:0) "), "the shipped command list was not found");
    QVERIFY(WriteFile(folder.filePath(QStringLiteral("wslist.ws")), commands));
    // Address and Port each appear twice, and makeProfile chooses the second of each. This shows
    // that the dialog offers repeated keys as separate entries.
    QVERIFY(WriteFile(folder.filePath(QStringLiteral("settings.ini")),
                      "[Server]\r\nAddress=lightbringer.furcadia.com\r\nAddress=127.0.0.1\r\n"
                      "Port=80\r\nPort=" +
                          port.toLatin1() + "\r\n"));
  }

  void makeProfile(Program& program, const QString& client, const QString& character,
                   const QString& port) {
    // Answers are used in the order they are queued, so the client precedes the character just as
    // cmdClient is clicked before cmdINI. The owner and the map follow the same rule in their own
    // queue.
    program.prompter.fileAnswers.push_back(client);
    program.prompter.fileAnswers.push_back(character);
    // This is one owner, not two: the space becomes a bar, giving Bot|Keeper in the profile. The
    // map name is treated alike.
    program.prompter.inputAnswers.push_back(QStringLiteral("Bot Keeper"));
    program.prompter.inputAnswers.push_back(QStringLiteral("Allegria Island"));
    bool chosen = false;
    ConfigureAndConfirm(program, [&](frmCfg& cfg) {
      auto button = [&](const char* name) {
        cfg.findChild<QPushButton*>(QString::fromLatin1(name))->click();
      };
      button("cmdClient");
      button("cmdINI");
      button("cmdAdd_Owner");
      button("cmdAdd_Map");
      // The result is kept and checked after the dialog has closed, as a failing check in here
      // would leave only the lambda. The port is tried only if the address was found.
      chosen = Choose(cfg.findChild<QComboBox*>(QStringLiteral("cmbAddress")),
                      QStringLiteral("127.0.0.1")) &&
               Choose(cfg.findChild<QComboBox*>(QStringLiteral("cmbPort")), port);
      auto* pages = cfg.findChild<QListWidget*>(QStringLiteral("lstCfg"));
      pages->setCurrentRow(1);                                                    // "Options"
      cfg.findChild<QCheckBox*>(QStringLiteral("chkClient"))->setChecked(false);  // stand-alone
    });
    // Checked before `chosen`, which is also false when the dialog never opened and would then
    // give the wrong reason.
    if (QTest::currentTestFailed()) return;
    QVERIFY2(chosen, "the dialog does not offer 127.0.0.1 and the server's port");
    QCOMPARE(program.prompter.inputs,
             (QStringList{"New Bot Owner: Enter the name of the new bot owner",
                          "New Active Map: Enter the name of the new active map"}));
    const wyrel::BotProfile& p = program.bot.profile;
    // The dialog shows and keeps paths in the system's own form (C:\... on Windows).
    QCOMPARE(QString::fromStdString(p.furcadiaClient()), QDir::toNativeSeparators(client));
    QCOMPARE(QString::fromStdString(p.furcadiaCharacter()), QDir::toNativeSeparators(character));
    QCOMPARE(p.owners, std::string("Bot|Keeper"));
    // QCOMPARE wants the same type on both sides, hence the explicit std::int16_t.
    QCOMPARE(p.connectClient, std::int16_t{0});
    QCOMPARE(QString::number(p.port), port);
    QVERIFY(p.profileChanged);
  }

  void buildScript(Program& program) {
    program.menu("mnuScript");
    QVERIFY2(program.window->editor().isVisible(), "the Script menu did not show the editor");
    auto* box = program.inEditor<QPlainTextEdit>("txtScript");
    auto* tree = program.inEditor<QTreeWidget>("tvwCmds");
    QVERIFY(box && tree);
    box->setFocus();

    PutCaretOnTheEmptyLine(box);
    DoubleClickCommand(tree, QStringLiteral("(0:1) "));
    DoubleClickCommand(tree, QStringLiteral("(5:2) "));
    TypeIntoBraces(box, QStringLiteral("(5:2) "), QStringLiteral("Hello from my first bot"));
    // Typing into the braces left the caret inside the (5:2) line, so it has to go back to the
    // empty line before the next command is inserted.
    PutCaretOnTheEmptyLine(box);
    DoubleClickCommand(tree, QStringLiteral("(0:3) "));
    DoubleClickCommand(tree, QStringLiteral("(1:2) "));
    DoubleClickCommand(tree, QStringLiteral("(5:8) "));
    // The braces are found through the command's number, so they can be filled after all three
    // commands are in place.
    TypeIntoBraces(box, QStringLiteral("(1:2) "), QStringLiteral("hello bot"));
    TypeIntoBraces(box, QStringLiteral("(5:8) "), QStringLiteral("Hello, [player]!"));
    if (QTest::currentTestFailed()) return;

    QCOMPARE(box->toPlainText(), kScript);
    QVERIFY(program.window->editor().editor().scriptChanged);
    QVERIFY2(program.bot.script.scriptText().empty(), "typing alone must not run the script");
  }

  void checkRestored(Program& program, const QString& client, const QString& character,
                     const QString& profile, const QString& script, const QString& port) {
    QCOMPARE(program.window->windowTitle(), QStringLiteral("Tesrin Wyrel 0.9.23 - [") +
                                                QDir::toNativeSeparators(profile) +
                                                QStringLiteral("]"));
    QCOMPARE(program.window->editor().windowTitle(),
             QStringLiteral("WyrelSpeak Script Editor - [") + QDir::toNativeSeparators(script) +
                 QStringLiteral("]"));
    QCOMPARE(program.inEditor<QPlainTextEdit>("txtScript")->toPlainText(), kScript);
    QCOMPARE(QString::fromStdString(program.bot.script.scriptText()),
             QString(kScript).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    // Loading fills the text box too, but must not count as an edit by the user.
    QVERIFY(!program.window->editor().editor().scriptChanged);

    // The fields are read without opening the dialog.
    QCOMPARE(program.inConfiguration<QLineEdit>("txtClient")->text(),
             QDir::toNativeSeparators(client));
    QCOMPARE(program.inConfiguration<QLineEdit>("txtINI")->text(),
             QDir::toNativeSeparators(character));
    QCOMPARE(program.inConfiguration<QComboBox>("cmbOwner")->currentText(),
             QStringLiteral("Bot|Keeper"));
    QCOMPARE(program.inConfiguration<QComboBox>("cmbMaps")->currentText(),
             QStringLiteral("Allegria|Island"));
    QCOMPARE(program.inConfiguration<QComboBox>("cmbPort")->currentText(), port);
    QVERIFY(!program.inConfiguration<QCheckBox>("chkClient")->isChecked());
    QVERIFY(program.prompter.boxes.empty());

    // The server address goes with the profile: a new start offers the one chosen.
    QCOMPARE(program.inConfiguration<QComboBox>("cmbAddress")->currentText(),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(QString::fromStdString(program.bot.session.selectedAddress),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(QString::fromStdString(program.bot.session.selectedPort), port);
  }

  void runSession(Program& program, wyrel::sim::WorldServer& game) {
    // Asked again on each poll, also before the bot has connected, so an empty list must give
    // empty bytes. Only the first connection is looked at; the count of connections below shows
    // there was no other.
    auto received = [&game] {
      const auto all = game.received();
      return all.empty() ? QByteArray() : QByteArray::fromStdString(all.front());
    };
    Console& console = program.window->console();
    program.menu("mnuConnect");
    QVERIFY2(program.prompter.boxes.empty(), "Connect refused the new profile");
    QVERIFY(!program.find<QAction>("mnuConnect")->isEnabled());

    // The comparison covers all bytes received so far, so anything sent besides the login and the
    // reply fails it. In the reply [player] has become Visitor, and the leading quotation mark is
    // the game's speech command.
    QTRY_COMPARE_WITH_TIMEOUT(received(), kLogin + "\"Hello, Visitor!\n", kSessionWaitMs);
    // The bot's message comes first because (0:1) fires on connecting, before the server's text is
    // shown. The opening parenthesis of the server's lines is not displayed.
    QTRY_COMPARE_WITH_TIMEOUT(Lines(console),
                              (QStringList{"Hello from my first bot", "Welcome to the test server.",
                                           "Visitor: hello bot"}),
                              kSessionWaitMs);
    // Both sides show, the password never.
    const QStringList sent = Lines(console, ConsoleKind::Sent);
    QVERIFY2(sent.contains(QStringLiteral("> connect New|Bot ********")),
             qPrintable(sent.join('|')));
    QVERIFY(sent.contains(QStringLiteral("> \"Hello, Visitor!")));
    QVERIFY(!sent.join(QString()).contains(QStringLiteral("hunter2")));
    QCOMPARE(program.find<QLabel>("sbWyrel_1")->text(), QStringLiteral("New Bot"));
    QCOMPARE(program.find<QLabel>("sbWyrel_2")->text(), QStringLiteral("Connected"));
    QVERIFY(program.find<QAction>("mnuDisconnect")->isEnabled());
    QCOMPARE(game.connections(), 1);

    program.menu("mnuDisconnect");
    // The server notices the closed connection only once events have been processed, so this waits
    // instead of comparing at once.
    QTRY_COMPARE_WITH_TIMEOUT(game.closedConnections(), 1, kSessionWaitMs);
    QVERIFY(program.find<QAction>("mnuConnect")->isEnabled());

    // Nothing changed the profile since it was loaded: the exit asks nothing.
    QVERIFY(program.window->close());
    QVERIFY(program.prompter.boxes.empty());
  }
};

// The class with Q_OBJECT is defined in this .cpp, so moc's output is included after it; without
// that include the meta-object code would be missing at link time.
QTEST_MAIN(NewUserTest)
#include "new_user_test.moc"
