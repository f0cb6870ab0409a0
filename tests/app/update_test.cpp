// The update check: reading the published version, comparing it field by field, and the
// question at startup against a small local HTTP server, including one that never answers.
#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

#include "app/configuration_dialog.h"
#include "app/main_window.h"
#include "app/update_check.h"
#include "bot/bot.h"
#include "doubles.h"
#include "engine/engine_bot.h"
#include "scripted_prompter.h"

using wyrel::BoxAnswer;
using wyrel::BoxButtons;

namespace {

// Answers every request with one fixed response, or holds the connection open without a word.
class TinyHttpServer : public QObject {
 public:
  // Port 0 lets the system pick a free port, so tests must take the address from url(). The
  // handlers run on this thread's event loop: a response goes out only while the test, or the code
  // it calls, processes events.
  TinyHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      // One signal can stand for several waiting connections, so the queue is drained.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // With the socket as context object, the handler is dropped together with the socket it
        // captures.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // A request may arrive in pieces; they are collected until the blank line that ends the
          // headers.
          request_ += socket->readAll();
          // The silent check follows the recording, so a test can still inspect what was sent to a
          // server that does not answer.
          if (!request_.contains("\r\n\r\n") || silent) return;
          // The length is taken from the body, so an empty body is announced as 0 and counts as a
          // complete answer, not a stalled one.
          socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          // Closes only after the pending bytes are written, so the response is not cut off.
          socket->disconnectFromHost();
        });
      }
    });
  }
  QString url() const {
    return QStringLiteral("http://127.0.0.1:%1/version.txt").arg(server_.serverPort());
  }
  const QByteArray& request() const { return request_; }

  QByteArray status = "200 OK";
  QByteArray body;
  bool silent = false;

 private:
  QTcpServer server_;
  QByteArray request_;
};

// Looks at the window at the moment a box is put up.
class AskingPrompter : public wyrel::test::ScriptedPrompter {
 public:
  explicit AskingPrompter(std::function<void()> look) : look_(std::move(look)) {}
  BoxAnswer messageBox(QWidget* parent, const QString& text, BoxButtons buttons,
                       wyrel::BoxIcon icon, const QString& title) override {
    // Runs before the box is recorded and answered, so whatever look_ does to the window happens
    // while the question is still open.
    look_();
    return ScriptedPrompter::messageBox(parent, text, buttons, icon, title);
  }

 private:
  std::function<void()> look_;
};

}  // namespace

// A bot with its own program folder that asks `server` for the current version.
struct UpdatingBot {
  // The server is needed only here, for its port; it must already be listening. The settings have
  // to be in place before a window is built on the bot.
  explicit UpdatingBot(const TinyHttpServer& server) {
    bot.shell = &shell;
    bot.programFolder = folder.path().toStdString();
    bot.settings.updateVersionUrl = server.url().toStdString();
    bot.logSink = [](const std::string&) {};
  }
  // Declared before the bot, so the folder is removed only after the bot is gone.
  QTemporaryDir folder;
  wyrel::EngineBot bot;
  wyrel::test::ScriptedShell shell;
};

class UpdateTest : public QObject {
  Q_OBJECT

 private slots:
  void publishedVersionIsComparedFieldByField_data() {
    QTest::addColumn<QString>("published");
    QTest::addColumn<bool>("newer");
    QTest::newRow("next revision") << "0.9.24" << true;
    QTest::newRow("next revision and a line break") << "0.9.24\r\n" << true;
    QTest::newRow("same") << "0.9.23" << false;
    QTest::newRow("older") << "0.9.2" << false;
    QTest::newRow("next major") << "1.0.0" << true;
    // Fields compare as numbers: 10 is above 9, although as text "0.10.0" would sort before
    // "0.9.23".
    QTest::newRow("two-digit minor") << "0.10.0" << true;
    QTest::newRow("leading blanks") << " 0. 9. 30" << true;
    // An incomplete or unreadable version must not count as newer, or a broken answer would bring
    // up the question.
    QTest::newRow("missing revision") << "0.9" << false;
    QTest::newRow("not a number") << "abc" << false;
    QTest::newRow("empty") << "" << false;
  }
  void publishedVersionIsComparedFieldByField() {
    QFETCH(QString, published);
    QFETCH(bool, newer);
    using wyrel::app::IsNewer;
    using wyrel::app::ParsePublishedVersion;
    // The installed version is fixed here, so these rows do not depend on the program's own
    // version.
    QCOMPARE(IsNewer(ParsePublishedVersion(published.toStdString()), {0, 9, 23}), newer);
  }

  void checkReadsOnlyTheFirstNineBytes_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");
    QTest::newRow("newer") << QByteArray("200 OK") << QByteArray("0.9.24\n") << true;
    QTest::newRow("same") << QByteArray("200 OK") << QByteArray("0.9.23\n") << false;
    // "0.9.23   " are the nine bytes; what follows is never read.
    QTest::newRow("long text") << QByteArray("200 OK") << QByteArray("0.9.23   9.9.9") << false;
    // The first nine bytes are "0.9.23456", so the revision reads as 23456, which is above 23.
    QTest::newRow("cut inside the revision")
        << QByteArray("200 OK") << QByteArray("0.9.23456789") << true;
    QTest::newRow("empty answer") << QByteArray("200 OK") << QByteArray() << false;
    // The body alone would be newer; the error status has to rule it out.
    QTest::newRow("not found") << QByteArray("404 Not Found") << QByteArray("9.9.9") << false;
  }
  void checkReadsOnlyTheFirstNineBytes() {
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    TinyHttpServer server;
    server.status = status;
    server.body = body;
    // No installed version is passed, so the rows hold only while the program counts itself as
    // 0.9.23. Raising its version means changing them.
    QCOMPARE(wyrel::app::CheckForUpdate(server.url().toStdString(), 10000), newer);
    // Checked for the negative rows too: it shows that false came from an answer and not from a
    // request that was not made.
    QVERIFY(server.request().startsWith("GET /version.txt HTTP/1.1\r\n"));
    QVERIFY(server.request().contains("User-Agent: Tesrin Wyrel\r\n"));
  }

  // The connection is accepted and read but gets no reply, so the 200 ms limit has to end the
  // call.
  void checkGivesUpOnASilentServer() {
    TinyHttpServer server;
    server.silent = true;
    QVERIFY(!wyrel::app::CheckForUpdate(server.url().toStdString(), 200));
  }

  void checkFailsQuietlyWithoutAServer() {
    quint16 port;
    {
      // Borrows a free port and releases it at the end of the block, which leaves a port where
      // nobody is expected to listen.
      QTcpServer closed;
      QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
      port = closed.serverPort();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/version.txt";
    QVERIFY(!wyrel::app::CheckForUpdate(url, 10000));
    QVERIFY(!wyrel::app::CheckForUpdate("", 10000));
  }

  void startupAsksAndHandsThePackageToTheBrowser_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("silent");
    // Held as an int, so the column needs no metatype for the enum; it is cast back when queued.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("package");
    const QString web = QStringLiteral("https://downloads.example/wyrel-setup");
    QTest::newRow("newer, yes") << QByteArray("0.9.24\n") << false << int(BoxAnswer::Yes) << true
                                << true << web;
    // Even after a Yes, an address that is not a web address must not be opened.
    QTest::newRow("newer, yes, not a web address")
        << QByteArray("0.9.24\n") << false << int(BoxAnswer::Yes) << true << false
        << QStringLiteral("file:///usr/bin/setup");
    QTest::newRow("newer, no") << QByteArray("0.9.24\n") << false << int(BoxAnswer::No) << true
                               << false << web;
    // Yes is scripted although no box is expected: a wrong question would then show up in the
    // opened list as well.
    QTest::newRow("same") << QByteArray("0.9.23") << false << int(BoxAnswer::Yes) << false << false
                          << web;
    QTest::newRow("timeout") << QByteArray() << true << int(BoxAnswer::Yes) << false << false
                             << web;
  }
  void startupAsksAndHandsThePackageToTheBrowser() {
    QFETCH(QByteArray, body);
    QFETCH(bool, silent);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, opened);
    QFETCH(QString, package);
    TinyHttpServer server;
    server.body = body;
    server.silent = silent;
    UpdatingBot updating(server);
    wyrel::Bot& bot = updating.bot;
    bot.settings.updatePackageUrl = package.toStdString();
    wyrel::test::ScriptedPrompter prompter;
    prompter.answers.push_back(static_cast<BoxAnswer>(answer));
    wyrel::app::AppOptions options;
    options.trayAvailable = false;
    // The silent row needs a limit that runs out within the test; the others get ten seconds so a
    // slow machine does not fail them.
    options.updateTimeoutMs = silent ? 200 : 10000;
    wyrel::app::frmWyrel window(bot, prompter, options);
    window.Form_Load();
    // The answer comes in the background, after startup.
    QVERIFY(prompter.boxes.empty());
    if (asked) {
      QTRY_COMPARE_WITH_TIMEOUT(prompter.boxes.size(), std::size_t{1}, 10000);
    } else {
      // That no box appears can only be shown by waiting a while. For the silent server 400 ms is
      // twice the check's limit, so the timeout has been handled by then.
      QTest::qWait(silent ? 400 : 200);
      QCOMPARE(prompter.boxes.size(), std::size_t{0});
    }
    if (asked) {
      QCOMPARE(prompter.boxes[0].text,
               QStringLiteral("There is an update for Tesrin Wyrel.  Do you want to get it now?"));
      QCOMPARE(prompter.boxes[0].title, QStringLiteral("Update"));
      QCOMPARE(prompter.boxes[0].buttons, BoxButtons::YesNo);
    }
    // Read without further waiting: the scripted answer returns at once, so the address is
    // expected to be opened in the same pass that put up the box.
    QCOMPARE(prompter.opened.size(), std::size_t{opened ? 1u : 0u});
    if (opened)
      QCOMPARE(prompter.opened[0], QUrl(QStringLiteral("https://downloads.example/wyrel-setup")));
    QVERIFY(window.mainWindowRunning());
  }

  // The window never waits for the maker's server: startup is over before the answer comes,
  // also from a server that never answers.
  void theWindowNeverWaitsForTheCheck() {
    TinyHttpServer server;
    server.silent = true;
    UpdatingBot updating(server);
    wyrel::test::ScriptedPrompter prompter;
    wyrel::app::AppOptions options;
    options.trayAvailable = false;
    // Must stay well above the 2500 ms bound below, or a startup that waited for the whole check
    // could still pass.
    options.updateTimeoutMs = 5000;
    wyrel::app::frmWyrel main(updating.bot, prompter, options);
    QElapsedTimer clock;
    clock.start();
    main.Form_Load();
    QVERIFY(main.mainWindowRunning());
    QVERIFY(main.findChild<wyrel::app::frmCfg*>() != nullptr);
    // Well under the check's own time limit; not a timing claim, only that it did not wait.
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    // Proves that the check really started; without it, a program that makes no request would pass
    // too. The wait also runs the event loop that lets the server read.
    QTRY_VERIFY_WITH_TIMEOUT(server.request().contains("Cache-Control: no-cache\r\n"), 5000);
    QVERIFY(prompter.boxes.empty());
  }

  // Asked at most once a day, and not at all when the user turned it off.
  void theCheckIsDailyAndCanBeTurnedOff() {
    TinyHttpServer server;
    server.body = "0.9.24\n";
    // Shared by all starts, so the stored date and option carry over, while each UpdatingBot
    // brings a new program folder.
    QTemporaryDir user;
    // Starts the program, counts the questions, and hands the update option to `act`.
    auto start = [&](int questions, const std::function<void(QAction*)>& act) {
      UpdatingBot updating(server);
      wyrel::test::ScriptedPrompter prompter;
      wyrel::app::AppOptions options;
      options.trayAvailable = false;
      options.updateTimeoutMs = 10000;
      options.userFolder = user.path();
      wyrel::app::frmWyrel main(updating.bot, prompter, options);
      main.Form_Load();
      QTest::qWait(300);
      QCOMPARE(int(prompter.boxes.size()), questions);
      // Called while the window still exists, since the action belongs to it and is gone once this
      // start returns.
      act(main.findChild<QAction*>(QStringLiteral("mnuCheckUpdates")));
    };
    const auto nothing = [](QAction*) {};
    const auto twoDaysAgo = [&] {
      // The temporary settings object writes its changes when it is destroyed, so the next start
      // finds the moved date in the file.
      QSettings settings(user.filePath(QStringLiteral("tWyrel-user.ini")), QSettings::IniFormat);
      settings.setValue(QStringLiteral("update/lastCheck"),
                        QDateTime::currentDateTimeUtc().addDays(-2));
    };
    // No date is stored yet, so the first start asks.
    start(1, nothing);
    start(0, nothing);  // the same day
    twoDaysAgo();
    start(1, [](QAction* option) {
      QVERIFY(option && option->isCheckable() && option->isChecked());
      // Has to be remembered in the user folder, because the next start builds a new window.
      option->setChecked(false);
    });
    // With the date old again, only the switched-off option can keep the question away.
    twoDaysAgo();
    start(0, [](QAction* option) { QVERIFY(!option->isChecked()); });
  }

  void exitFromTheTrayDuringTheQuestionEndsTheStartup() {
    TinyHttpServer server;
    server.body = "0.9.24\n";
    UpdatingBot updating(server);
    wyrel::Bot& bot = updating.bot;
    QTemporaryDir& folder = updating.folder;
    // The prompter must exist before the window it closes, so its lambda captures this pointer by
    // reference and reads it when the box comes up. It has to be set before Form_Load.
    wyrel::app::frmWyrel* window = nullptr;
    AskingPrompter prompter([&] { window->close(); });
    // The user's Yes arrives after the window was told to close; the shutdown must still complete.
    prompter.answers.push_back(BoxAnswer::Yes);
    wyrel::app::AppOptions options;
    options.trayAvailable = false;
    options.updateTimeoutMs = 10000;
    wyrel::app::frmWyrel main(bot, prompter, options);
    window = &main;
    main.Form_Load();
    QTRY_VERIFY_WITH_TIMEOUT(main.shutDown(), 10000);
    QVERIFY(!main.mainWindowRunning());
    // Leaving in the middle of the question must still write the configuration, as a normal exit
    // does.
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("tWyrel.cfg"))));
  }
};

QTEST_MAIN(UpdateTest)
#include "update_test.moc"
