// The console as a user of a chat client reads it: wrapped lines, timestamps, find, the
// context menu, both sides of the conversation, the word when a typed line cannot go, and the
// session log.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/console.h"
#include "effects/outgoing_commands.h"
#include "net/session.h"
#include "window_rig.h"

using wyrel::app::Console;
using wyrel::app::ConsoleKind;
using wyrel::test::WindowRig;

namespace {

// Reads the rows as they are displayed, so with timestamps on the stamps are part of the text. One
// comparison of the list then checks content, order and number of rows together.
QStringList Texts(Console& console) {
  QStringList out;
  for (int i = 0; i < console.count(); ++i) out << console.text(i);
  return out;
}

// Opened without text mode, so the \r\n endings reach the comparison unchanged. A file that cannot
// be opened gives "<missing>", which a failure message shows apart from an empty file.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

// Each slot builds its own Shown, so rows, settings and socket state do not carry over from one
// test to the next; the clipboard is shared by the whole application.
class ConsoleTest : public QObject {
  Q_OBJECT

  struct Shown {
    // The fixed size keeps wrapping and the number of rows on screen from hanging on the default
    // window size. The clock is replaced too, so every stamp reads 20:15:07 and the log is named
    // after 2026-12-18.
    Shown(const QString& userFolder = QString()) : rig(QString(), false, userFolder) {
      rig.window->Form_Load();
      rig.window->resize(820, 560);
      rig.window->show();
      list = rig.find<QPlainTextEdit>(QStringLiteral("lstView"));
      rig.window->console().now = [] { return QDateTime(QDate(2026, 12, 18), QTime(20, 15, 7)); };
    }
    // Goes in through the bot's shell and not through Console directly, so the rows take the route
    // of received text and get the kind Received.
    void lines(const QStringList& texts) {
      for (const QString& t : texts) rig.bot.shell->consoleAppend(t.toStdString());
    }
    Console& console() { return rig.window->console(); }
    WindowRig rig;
    QPlainTextEdit* list = nullptr;
  };

 private slots:
  // A burst costs the view only what it keeps and what is on screen: the lines of one turn go
  // in together once the loop comes round, the oldest go when the scrollback is full, and only
  // a screenful is laid out.
  void aBurstIsWrittenTogetherAndLaidOutOnlyWhereSeen() {
    Shown s;
    QVERIFY(QTest::qWaitForWindowExposed(s.rig.window.get()));
    s.rig.bot.settings.consoleScrollback = 2000;
    for (int i = 1; i <= 30000; ++i) {
      s.rig.bot.shell->consoleAppend("Speaker: line " + std::to_string(i));
    }
    // The engine has gone on; nothing was drawn or laid out yet.
    QCOMPARE(s.list->document()->blockCount(), 1);
    // Lets the loop come round so the waiting lines are written; the wait after it gives the view
    // time to lay out and paint.
    QApplication::processEvents();
    QTest::qWait(100);
    QCOMPARE(s.console().count(), 2000);
    QCOMPARE(s.console().text(0), QStringLiteral("Speaker: line 28001"));
    QCOMPARE(s.console().text(1999), QStringLiteral("Speaker: line 30000"));
    int laidOut = 0;
    for (QTextBlock b = s.list->document()->firstBlock(); b.isValid(); b = b.next()) {
      // A block that was never laid out has a layout with no lines, so counting this way does not
      // itself cause the work being measured.
      if (b.layout() && b.layout()->lineCount() > 0) ++laidOut;
    }
    QVERIFY2(laidOut < 200, qPrintable(QString::number(laidOut)));
    // The view follows the newest line, and the line a click shows is still the right one.
    QVERIFY(s.console().rowRect(1999).isValid());
    QTest::mouseClick(s.list->viewport(), Qt::LeftButton, {}, s.console().rowRect(1998).center());
    QCOMPARE(s.rig.find<QPlainTextEdit>(QStringLiteral("txtView"))->toPlainText(),
             QStringLiteral("Speaker: line 29999"));
    // More lines drop the oldest, each keeping what it was.
    s.lines({"Visitor: one more"});
    QCOMPARE(s.console().count(), 2000);
    // The loop has not turned since the append, yet row 0 has already moved on from 28001: reading
    // through Console takes waiting lines into account, while the document may lag behind.
    QCOMPARE(s.console().rawText(0), QStringLiteral("Speaker: line 28002"));
    QCOMPARE(s.console().rawText(1999), QStringLiteral("Visitor: one more"));
  }

  // The console tells the session's story in order: where it connected, the answer after what
  // caused it, who ended it, and the last session above a separator when a new one begins.
  void theSessionReadsInOrderAndIsKeptAcrossConnects() {
    Shown s;
    wyrel::Bot& bot = s.rig.bot;
    // Gives the received "ping" a consequence, the command "sit", so the test can see that the
    // cause is listed before the answer.
    bot.script.setScriptText(
        "WSPK 01.00 Wyrel\r\n(0:3) When someone says something,\r\n"
        "(1:2) and the message is {ping},\r\n(5:3) sit down.\r\n"
        "*Endtriggers* 9999 *Endtriggers*\r\n");
    wyrel::AttachSession(bot);
    bot.session.selectedAddress = "127.0.0.1";
    bot.session.selectedPort = "28294";
    // Plays a connect by hand, with no real network. The status text comes before the connected
    // state, and the two notices are expected in that same order.
    auto connect = [&] {
      bot.shell->setStatusPanel(2, "Connecting...");
      s.rig.server.setState(wyrel::SocketState::Connected);
      wyrel::OnServerConnected(bot);
    };
    connect();
    // The leading "(" belongs to what the server sends; the row expected below is "Visitor: ping"
    // without it.
    s.rig.server.deliver("(Visitor: ping\n");
    // The state changes before the listener is told, so the close handler already finds a closed
    // socket.
    s.rig.server.setState(wyrel::SocketState::Closed);
    s.rig.server.listener()->onClose();
    const QStringList first{"* Connecting to 127.0.0.1 port 28294\u2026",
                            "* Connected to 127.0.0.1 port 28294.", "Visitor: ping", "> sit",
                            "* The server closed the connection."};
    QCOMPARE(Texts(s.console()), first);

    connect();
    // Ending the session from the menu must read "* Disconnected.", not the notice for a close by
    // the server.
    s.rig.find<QAction>(QStringLiteral("mnuDisconnect"))->trigger();
    const QStringList all = Texts(s.console());
    QCOMPARE(all.mid(0, first.size()), first);
    // Only the start of the separator is checked, so its length and any text in it may change.
    // value() gives an empty string past the end, so a missing separator fails here instead of
    // reading out of range.
    QVERIFY2(all.value(first.size()).startsWith(QStringLiteral("* \u2500")),
             qPrintable(all.join('|')));
    // Rows 0 to 4 are the first session, row 5 is the separator, and the second session starts at
    // row 6.
    QCOMPARE(all.mid(first.size() + 1),
             (QStringList{"* Connecting to 127.0.0.1 port 28294\u2026",
                          "* Connected to 127.0.0.1 port 28294.", "* Disconnected."}));
  }

  void longLinesWrapInsteadOfEnding() {
    Shown s;
    QVERIFY(QTest::qWaitForWindowExposed(s.rig.window.get()));
    const QString long_ = QStringLiteral("Visitor: ") + QString(40, QLatin1Char('x')).repeated(0) +
                          QStringLiteral("a rather long line of chatter ").repeated(12) +
                          QStringLiteral("END");
    s.lines({QStringLiteral("short"), long_});
    QApplication::processEvents();
    const QRect shortRect = s.console().rowRect(0);
    const QRect longRect = s.console().rowRect(1);
    // Measured against a one-line row, so the check holds for any font: three times the height
    // means the text wrapped at least twice.
    QVERIFY2(longRect.height() >= 3 * shortRect.height(),
             qPrintable(QStringLiteral("%1 vs %2").arg(longRect.height()).arg(shortRect.height())));
    QVERIFY(longRect.width() <= s.list->viewport()->width());
    // Wrapping is only a matter of display; the long line stays one row with its full text.
    QCOMPARE(s.console().text(1), long_);
  }

  void timestampsComeAndGoAndTheViewBoxShowsTheLineItself() {
    Shown s;
    s.lines({QStringLiteral("(You enter the dream.)")});
    QCOMPARE(Texts(s.console()), QStringList{QStringLiteral("(You enter the dream.)")});
    // The stamp also appears on the line added while stamps were off, so the time has to be kept
    // with each line from the start.
    s.rig.find<QAction>(QStringLiteral("mnuTimestamps"))->trigger();
    s.lines({QStringLiteral("Sample: hi")});
    QCOMPARE(Texts(s.console()), (QStringList{QStringLiteral("[20:15:07] (You enter the dream.)"),
                                              QStringLiteral("[20:15:07] Sample: hi")}));
    // Calls the click handler directly on the chosen row. The view box must show the line without
    // its stamp although the list shows one.
    s.console().setCurrentRow(1);
    s.rig.window->lstView_Click();
    QCOMPARE(s.rig.find<QPlainTextEdit>(QStringLiteral("txtView"))->toPlainText(),
             QStringLiteral("Sample: hi"));
    s.rig.find<QAction>(QStringLiteral("mnuTimestamps"))->trigger();
    QCOMPARE(Texts(s.console()).last(), QStringLiteral("Sample: hi"));
  }

  void findGoesForwardBackAndRoundAndSaysWhenNothingMatches() {
    Shown s;
    s.lines({"Alice: hello", "Bob: hi", "Carol: hey", "bob waves.", "Dave: yo"});
    s.rig.find<QAction>(QStringLiteral("mnuFind"))->trigger();
    auto* box = s.rig.find<QLineEdit>(QStringLiteral("txtFind"));
    QVERIFY(box && box->isVisible());
    // Typed in capitals to match both "Bob" in row 1 and "bob" in row 3: the search ignores case.
    QTest::keyClicks(box, QStringLiteral("BOB"));
    QList<int> rows;
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(box, Qt::Key_Return);
      rows << s.console().currentRow();
    }
    // Return finds row 1, then row 3, then goes round the end to row 1; Shift+Return from there
    // goes round the other way to 3.
    QCOMPARE(rows, (QList<int>{1, 3, 1}));
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(s.console().currentRow(), 3);
    box->setText(QStringLiteral("Zed"));
    // A failed search returns false and leaves the current row where it was, so the user does not
    // lose the place.
    QVERIFY(!s.rig.window->console().findNext());
    QCOMPARE(s.console().currentRow(), 3);
    QCOMPARE(s.rig.find<QLabel>(QStringLiteral("lblFind"))->text(), QStringLiteral("Not found"));
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!box->isVisible());
  }

  void contextMenuCopiesClearsAndSaves() {
    QTemporaryDir out;
    Shown s;
    s.lines({"one", "two", "three"});
    auto* menu = s.rig.window->console().contextMenu();
    QStringList captions;
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator()) captions << a->text();
    }
    QCOMPARE(captions, (QStringList{"&Copy", "Copy &All", "&Find...", "&Save As...", "C&lear"}));
    // Triggers an action by object name without popping up the menu, which would wait for the
    // user.
    auto act = [&](const char* name) {
      menu->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    };
    s.console().setCurrentRow(1);
    act("mnuConsoleCopy");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("two"));
    act("mnuConsoleCopyAll");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one\ntwo\nthree"));
    const QString file = out.filePath(QStringLiteral("console.txt"));
    // One answer for two Save As calls: the first uses it up, and the second finds none, which
    // counts as cancelling.
    s.rig.prompter.fileAnswers.push_back(file);
    act("mnuConsoleSaveAs");
    QCOMPARE(s.rig.prompter.files.size(), std::size_t{1});
    QVERIFY(s.rig.prompter.files[0].save);
    // The file ends every line with \r\n, the last included, while the clipboard text has a bare
    // \n between lines and none at the end.
    QCOMPARE(Read(file), QByteArray("one\r\ntwo\r\nthree\r\n"));
    // Cancelled: nothing written, nothing asked.
    act("mnuConsoleSaveAs");
    QVERIFY(s.rig.prompter.boxes.empty());
    act("mnuConsoleClear");
    QCOMPARE(s.console().count(), 0);
  }

  void theBotsOwnLinesShowInTheirOwnStyleAndOfflineLinesAreNotLost() {
    Shown s;
    s.rig.server.setState(wyrel::SocketState::Connected);
    s.lines({"Visitor: hello bot"});
    wyrel::SendRaw(s.rig.bot, "look");
    auto* send = s.rig.find<QLineEdit>(QStringLiteral("txtSend"));
    send->setText(QStringLiteral("hello there"));
    QTest::keyClick(send, Qt::Key_Return);
    // Typed text goes out as speech with a leading quote mark, and the console shows it in the
    // form sent; "look" from SendRaw goes out as it is.
    QCOMPARE(Texts(s.console()), (QStringList{"Visitor: hello bot", "> look", "> \"hello there"}));
    QCOMPARE(s.console().kindOf(0), ConsoleKind::Received);
    QCOMPARE(s.console().kindOf(1), ConsoleKind::Sent);
    auto italic = [&](int row) {
      return s.list->document()
          ->findBlockByNumber(row)
          .begin()
          .fragment()
          .charFormat()
          .fontItalic();
    };
    QVERIFY(italic(1));
    QVERIFY(!italic(0));
    QCOMPARE(s.rig.server.sentText(), std::string("look\n\"hello there\n"));

    s.rig.server.setState(wyrel::SocketState::Closed);
    send->setText(QStringLiteral("anyone?"));
    QTest::keyClick(send, Qt::Key_Return);
    QCOMPARE(Texts(s.console()).last(),
             QStringLiteral("* Not connected: \"anyone?\" was not sent."));
    QCOMPARE(s.console().kindOf(s.console().count() - 1), ConsoleKind::Notice);
    // Same bytes as before the close: the refused line was neither sent nor held back in the
    // socket's output.
    QCOMPARE(s.rig.server.sentText(), std::string("look\n\"hello there\n"));
  }

  void theSessionLogIsOffUntilAskedForAndNeverHoldsThePassword() {
    // Declared outside the inner block so the folder outlives the first window and the second one
    // starts from the same choices.
    QTemporaryDir user;
    const QString logs = user.filePath(QStringLiteral("logs"));
    {
      Shown s(user.path());
      s.rig.server.setState(wyrel::SocketState::Connected);
      // Added before logging is switched on, so it must be absent from the file: the log does not
      // reach back.
      s.lines({"before"});
      QVERIFY(!QDir(logs).exists());
      s.rig.find<QAction>(QStringLiteral("mnuLogSession"))->trigger();
      s.lines({"Visitor: hello"});
      // One call with two lines gives two log entries. The password is replaced by eight asterisks
      // though it has six characters, so the log does not give away its length either.
      wyrel::SendRawVerbatim(s.rig.bot, "connect My|Bot s3cret\ncolor abc");
      // Lines may still be waiting to be written; without this the file could be read too early.
      s.console().flush();
      QCOMPARE(Read(QDir(logs).filePath(QStringLiteral("2026-12-18.log"))),
               QByteArray("[20:15:07] Visitor: hello\r\n"
                          "[20:15:07] > connect My|Bot ********\r\n"
                          "[20:15:07] > color abc\r\n"));
      s.rig.window->close();
    }
    // The choice is the user's and lasts.
    Shown again(user.path());
    QVERIFY(again.rig.find<QAction>(QStringLiteral("mnuLogSession"))->isChecked());
  }
};

QTEST_MAIN(ConsoleTest)
#include "console_test.moc"
