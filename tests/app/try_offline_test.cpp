// Run > Try Offline... as a user reaches it: the sample bot, loaded as the program loads its
// last profile, meets wyrel-sim's world playing the greeting scenario; the console shows the
// world's lines and the bot's answers, and the profile's server is the bot's own again after.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "app/console.h"
#include "app/main_window.h"
#include "app/try_offline.h"
#include "window_rig.h"

using wyrel::app::TryOffline;

namespace {

// Generous, so that a slow machine never fails the session; a broken one still ends.
constexpr int kWorldWaitMs = 60000;

QStringList ConsoleLines(wyrel::app::Console& console) {
  QStringList out;
  for (int i = 0; i < console.count(); ++i) out << console.text(i);
  return out;
}

bool Copy(const QString& from, const QString& to) {
  QFile::remove(to);
  return QFile::copy(from, to);
}

// The desktop program, with Run > Try Offline... at hand.
struct Program : wyrel::test::DesktopProgram {
  using DesktopProgram::DesktopProgram;

  TryOffline& offline(const QString& program) {
    TryOffline& t = TryOffline::Of(bot, prompter, window.get());
    t.program = program;
    t.finished = [this](int code) { result = code; };
    return t;
  }

  std::optional<int> result;
};

}  // namespace

class TryOfflineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void theGreetingScenarioPlaysAgainstTheSampleBot() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString data = QStringLiteral(WYREL_DATA_DIR);
    for (const char* name :
         {"sample.twm", "sample.ws", "SampleBot.ini", "stand-alone-client.txt", "settings.ini"}) {
      QVERIFY(Copy(data + "/" + name, folder.filePath(QString::fromLatin1(name))));
    }
    // The program opens the profile it had open last.
    QFile recent(folder.filePath(QStringLiteral("tWyrel.cfg")));
    QVERIFY(recent.open(QIODevice::WriteOnly));
    recent.write("Recent=" + folder.filePath(QStringLiteral("sample.twm")).toLocal8Bit() + "\r\n");
    recent.close();

    // The profile names its files relative to the folder it is run from, as data/sample.twm does.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    struct Back {
      QString path;
      ~Back() { QDir::setCurrent(path); }
    } back{before};
    Program program(folder.path());
    wyrel::Bot& bot = program.bot;
    auto& prompter = program.prompter;
    auto& window = program.window;
    window->show();
    QCOMPARE(QString::fromStdString(bot.profile.owners), QStringLiteral("Sample|Owner"));
    const std::string address = bot.session.selectedAddress;
    const std::string port = bot.session.selectedPort;
    const std::string profileAddress = bot.profile.address;

    TryOffline& offline = program.offline(QStringLiteral(WYREL_SIM));
    const std::optional<int>& result = program.result;
    prompter.fileAnswers.push_back(data + "/scenarios/greeting.txt");
    auto* menu = window->findChild<QAction*>(QStringLiteral("mnuTryOffline"));
    QVERIFY(menu);
    QVERIFY(menu->isEnabled());
    menu->trigger();
    QCOMPARE(prompter.files.size(), std::size_t{1});
    QVERIFY(offline.running());

    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), kWorldWaitMs);
    const QStringList lines = ConsoleLines(window->console());
    QString all = lines.join(QLatin1Char('\n'));
    for (const auto& box : prompter.boxes) all += QStringLiteral("\nbox: ") + box.text;
    QVERIFY2(*result == 0, qPrintable(all));
    // The world's lines, as the bot shows them, and the bot's answers as the world echoes them.
    for (const char* seen :
         {"[ Sample Owner whispers, \"sit\" to you. ]",
          "You say, \"Hello, Alice, and welcome to Allegria Island!\"",
          "[ You whisper \"Sorry, I only take orders from my owners.\" to Alice. ]",
          "[Try Offline] wyrel-sim: all 7 expectations held"}) {
      QVERIFY2(lines.contains(QString::fromLatin1(seen)), qPrintable(seen + ("\n" + all)));
    }
    QVERIFY2(all.contains(QStringLiteral("[Try Offline] held")), qPrintable(all));
    // The session was the offline world's only.
    QCOMPARE(bot.session.selectedAddress, address);
    QCOMPARE(bot.session.selectedPort, port);
    QCOMPARE(bot.profile.address, profileAddress);
    QCOMPARE(bot.profile.connectClient, std::int16_t{0});
    QTRY_VERIFY(window->findChild<QAction*>(QStringLiteral("mnuConnect"))->isEnabled());
    // The README's picture of it: WYREL_SCREENSHOT=FILE.png (run under xvfb-run).
    const QString picture = qEnvironmentVariable("WYREL_SCREENSHOT");
    if (!picture.isEmpty()) {
      window->resize(900, 620);
      QTest::qWait(200);
      QVERIFY(window->grab().save(picture, "PNG"));
    }
  }

  void aWorldThatCannotStartIsSaidSo() {
    QTemporaryDir folder;
    Program program(folder.path());
    program.offline(folder.filePath(QStringLiteral("no-such-world")))
        .run(QStringLiteral("greeting.txt"));
    QTRY_VERIFY(program.result.has_value());
    QCOMPARE(*program.result, 1);
    QCOMPARE(program.prompter.boxes.size(), std::size_t{1});
    QVERIFY(program.prompter.boxes[0].text.contains(QStringLiteral("Cannot start")));
  }
};

QTEST_MAIN(TryOfflineTest)
#include "try_offline_test.moc"
