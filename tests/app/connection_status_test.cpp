// What the status bar, the Run menu and the tray tip say while a connection is made, used,
// left and lost.
#include <QAction>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTest>

#include "net/session.h"
#include "window_rig.h"

using wyrel::test::WindowRig;

class ConnectionStatusTest : public QObject {
  Q_OBJECT

  struct Seen {
    QString panel;
    bool connect, disconnect;
    QString tip;
  };
  // Widgets are found by object name, so renaming one breaks this lookup. Only the tray icon may
  // be absent: its tip then reads as an empty string and the tip checks fail without a crash.
  static Seen Look(const WindowRig& rig) {
    const auto* tray = rig.window->findChild<QSystemTrayIcon*>();
    return {rig.find<QLabel>(QStringLiteral("sbWyrel_2"))->text(),
            rig.find<QAction>(QStringLiteral("mnuConnect"))->isEnabled(),
            rig.find<QAction>(QStringLiteral("mnuDisconnect"))->isEnabled(),
            tray ? tray->toolTip() : QString()};
  }

 private slots:
  void theStatusTellsTheTruth() {
    WindowRig rig(QString(), true);
    rig.window->Form_Load();
    wyrel::AttachSession(rig.bot);
    rig.bot.profile.connectClient = 0;
    rig.bot.session.selectedAddress = "127.0.0.1";
    rig.bot.session.selectedPort = "6500";
    const QString ellipsis(QChar(0x2026));

    // Connect, as the menu does it once the profile has passed its checks.
    rig.bot.shell->setMenuEnabled(wyrel::MenuItem::Connect, false);
    rig.bot.shell->setMenuEnabled(wyrel::MenuItem::Disconnect, true);
    rig.bot.shell->setStatusPanel(2, wyrel::kStatusConnecting);
    Seen s = Look(rig);
    QCOMPARE(s.panel, QStringLiteral("Connecting") + ellipsis);
    QVERIFY(s.tip.endsWith(QStringLiteral("Connecting") + ellipsis));

    rig.server.setState(wyrel::SocketState::Connected);
    wyrel::OnServerConnected(rig.bot);
    s = Look(rig);
    QCOMPARE(s.panel, QStringLiteral("Connected"));
    QCOMPARE(s.tip, QStringLiteral("Tesrin Wyrel 0.9.23 - Connected"));
    QVERIFY(!s.connect && s.disconnect);

    // F3.
    rig.find<QAction>(QStringLiteral("mnuDisconnect"))->trigger();
    s = Look(rig);
    QCOMPARE(s.panel, QStringLiteral("Disconnected"));
    QCOMPARE(s.tip, QStringLiteral("Tesrin Wyrel 0.9.23 - Disconnected"));
    QVERIFY(s.connect && !s.disconnect);

    // Connected again, then the network fails: Connect is offered at once.
    rig.server.setState(wyrel::SocketState::Connected);
    wyrel::OnServerConnected(rig.bot);
    rig.server.listener()->onError(10054, "Connection reset by peer", 10054, "sckServer");
    s = Look(rig);
    QCOMPARE(s.panel, QStringLiteral("Connection failed"));
    QVERIFY(s.connect && !s.disconnect);
    QVERIFY(s.tip.endsWith(QStringLiteral("Connection failed")));
  }
};

QTEST_MAIN(ConnectionStatusTest)
#include "connection_status_test.moc"
