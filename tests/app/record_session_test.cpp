// File > Record Session...: a recording begins only while the bot is idle, shows while it runs,
// and ends, restoring the bot, when chosen again.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "net/session.h"
#include "window_rig.h"

using wyrel::test::WindowRig;

// Drives one recording through the window's menu action, then reads back the file it wrote. The
// rig's server stands for the connection and its prompter supplies the file name and keeps the
// boxes shown. Order counts: the refusal is checked while connected, the state returns to closed
// before the recording starts, and only a stopped recording is read.
class RecordSessionTest : public QObject {
  Q_OBJECT

  static QByteArray Read(const QString& path) {
    QFile f(path);
    // A file that can't be opened gives a visible marker, so the failure message of a later check
    // shows why the text is wrong.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

 private slots:
  void recordsFromIdleAndShowsItWhileItRuns() {
    WindowRig rig;
    rig.window->Form_Load();
    wyrel::AttachSession(rig.bot);
    rig.bot.profile.owners = "Sam";
    rig.bot.script.setScriptText(
        "WSPK 01.00 Wyrel\r\n(0:0) loaded\r\n(5:2) {script loaded}\r\n"
        "*Endtriggers* 9999 *Endtriggers*");
    auto* record = rig.find<QAction>(QStringLiteral("mnuRecord"));
    auto* indicator = rig.find<QLabel>(QStringLiteral("sbRecording"));
    QVERIFY(record && indicator);
    QCOMPARE(record->text(), QStringLiteral("&Record Session..."));
    QVERIFY(indicator->isHidden());

    // In the middle of a session it says why not and asks for no file.
    rig.server.setState(wyrel::SocketState::Connected);
    record->trigger();
    QCOMPARE(rig.prompter.boxes.size(), std::size_t{1});
    QCOMPARE(rig.prompter.boxes[0].title, QStringLiteral("Record Session"));
    QVERIFY(rig.prompter.files.empty());
    // A command, not an option: it never shows as ticked.
    QVERIFY(!record->isCheckable());
    QCOMPARE(record->text(), QStringLiteral("&Record Session..."));
    rig.server.setState(wyrel::SocketState::Closed);

    const QString path = rig.folder() + QStringLiteral("/session");
    rig.prompter.fileAnswers.push_back(path);
    // Both pointers are taken before the start, because recording puts another observer in the
    // bot; after the stop they must be these same objects again.
    wyrel::Socket* server = rig.bot.sckServer;
    wyrel::InputObserver* watching = rig.bot.observer;
    record->trigger();
    QCOMPARE(record->text(), QStringLiteral("Stop &Recording"));
    QVERIFY(!indicator->isHidden());
    // The chosen path has no extension, so "session" must have become session.txt.
    QVERIFY(indicator->toolTip().endsWith(QStringLiteral("session.txt")));
    QVERIFY(rig.bot.observer != watching);

    rig.server.setState(wyrel::SocketState::Connected);
    rig.server.listener()->onConnect();
    rig.server.deliver("(Alice: hi\n");
    rig.find<QAction>(QStringLiteral("mnuDisconnect"))->trigger();

    record->trigger();
    QCOMPARE(record->text(), QStringLiteral("&Record Session..."));
    QVERIFY(indicator->isHidden());
    QCOMPARE(rig.bot.sckServer, server);
    QVERIFY(rig.bot.observer == watching);
    const QByteArray text = Read(path + QStringLiteral(".txt"));
    QVERIFY2(text.startsWith("# Tesrin Wyrel 0.9.23 (tesrin-wyrel): a session recorded on "),
             text.constData());
    // Most pieces carry a line break at both ends, so "connect" has to be a line by itself and not
    // part of "menu disconnect". The order of the pieces isn't checked.
    for (const char* piece : {"\nprofile Owners=Sam\n", "\nscript\nWSPK 01.00 Wyrel\n",
                              "end\n# expect console: script loaded\n", "\nconnect\n",
                              "\n< (Alice: hi\n", "\n# expect console: Alice: hi\n",
                              "\nmenu disconnect\n", "\n# the recording ends here\n"}) {
      QVERIFY2(text.contains(piece), (QByteArray(piece) + "\n" + text).constData());
    }
  }
};

QTEST_MAIN(RecordSessionTest)
#include "record_session_test.moc"
