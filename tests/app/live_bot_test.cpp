// A live bot is not ended or doubled by mistake: quitting while connected asks first (unless
// the user said not to ask again), and a second copy of the program on the same profile is
// warned of the first.
#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include "window_rig.h"

using wyrel::BoxAnswer;
using wyrel::test::WindowRig;

class LiveBotTest : public QObject {
  Q_OBJECT

 private slots:
  void quittingWhileConnectedAsksUntilToldNotTo() {
    QTemporaryDir user;
    {
      WindowRig rig(QString(), false, user.path());
      rig.window->Form_Load();
      rig.window->show();
      // Not connected: nothing to ask.
      {
        WindowRig idle(QString(), false, user.path());
        idle.window->Form_Load();
        QVERIFY(idle.window->close());
        QVERIFY(idle.prompter.boxes.empty());
      }
      rig.server.setState(wyrel::SocketState::Connected);
      rig.prompter.answers.push_back(BoxAnswer::No);
      rig.find<QAction>(QStringLiteral("mnuExit"))->trigger();
      QCOMPARE(rig.prompter.boxes.size(), std::size_t{1});
      QCOMPARE(rig.prompter.boxes[0].title, QStringLiteral("Quit"));
      QCOMPARE(rig.prompter.boxes[0].buttons, wyrel::BoxButtons::YesNo);
      QVERIFY(rig.window->isVisible());
      QVERIFY(!rig.window->shutDown());
      // Yes, and not again.
      rig.prompter.answers.push_back(BoxAnswer::Yes);
      rig.prompter.dontAskAnswers.push_back(true);
      QVERIFY(rig.window->close());
      QVERIFY(rig.window->shutDown());
    }
    WindowRig again(QString(), false, user.path());
    again.window->Form_Load();
    again.server.setState(wyrel::SocketState::Connected);
    QVERIFY(again.window->close());
    QVERIFY(again.prompter.boxes.empty());
  }

  void aSecondCopyOnTheSameProfileIsWarned() {
    QTemporaryDir shared;
    const QString profile = shared.filePath(QStringLiteral("shared.twm"));
    wyrel::test::WriteFile(profile, "[General]\r\nOwners=Someone\r\n");
    auto start = [&](WindowRig& rig) {
      wyrel::test::WriteFile(rig.settingsPath(),
                             "[General]\r\nRecent=" + profile.toLocal8Bit() + "\r\n");
      rig.window->Form_Load();
      QCoreApplication::processEvents();
    };
    WindowRig first;
    start(first);
    QVERIFY(first.prompter.boxes.empty());
    {
      WindowRig second;
      start(second);
      QCOMPARE(second.prompter.boxes.size(), std::size_t{1});
      QVERIFY2(second.prompter.boxes[0].text.contains(QStringLiteral("Another copy")),
               qPrintable(second.prompter.boxes[0].text));
      QVERIFY(second.prompter.boxes[0].text.contains(QStringLiteral("shared.twm")));
    }
    // Once the first has ended, the profile is free.
    QVERIFY(first.window->close());
    WindowRig third;
    start(third);
    QVERIFY(third.prompter.boxes.empty());
  }
};

QTEST_MAIN(LiveBotTest)
#include "live_bot_test.moc"
