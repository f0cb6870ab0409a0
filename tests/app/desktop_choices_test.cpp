// What the desktop program remembers of the user's choices from one start to the next: the
// stand-alone server's address and port, kept in the user's own folder, not in the profile and
// not in the settings file.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/configuration_dialog.h"
#include "window_rig.h"

using wyrel::app::frmCfg;
using wyrel::test::WindowRig;

class DesktopChoicesTest : public QObject {
  Q_OBJECT

  // Opens the configuration from the Edit menu, picks the entries and leaves with OK or Cancel.
  static void Configure(WindowRig& rig, const QString& address, const QString& port, bool ok) {
    QTimer::singleShot(0, rig.window.get(), [&] {
      frmCfg& cfg = rig.window->configuration();
      auto pick = [&](const char* name, const QString& text) {
        auto* box = cfg.findChild<QComboBox*>(QString::fromLatin1(name));
        box->setCurrentIndex(box->findText(text));
      };
      pick("cmbAddress", address);
      pick("cmbPort", port);
      cfg.findChild<QPushButton*>(QString::fromLatin1(ok ? "cmdOK" : "cmdCancel"))->click();
    });
    rig.find<QAction>(QStringLiteral("mnuCfg"))->trigger();
  }

  static void Start(WindowRig& rig) {
    rig.bot.settings.serverAddresses = {"game.example", "192.0.2.7"};
    rig.bot.settings.ports = {"80", "6000"};
    rig.window->Form_Load();
  }

  static QString Selected(WindowRig& rig, const char* box) {
    return rig.window->configuration()
        .findChild<QComboBox*>(QString::fromLatin1(box))
        ->currentText();
  }

 private slots:
  void theStandAloneServerIsRememberedAcrossStarts() {
    QTemporaryDir program;
    QTemporaryDir user;
    {
      WindowRig rig(program.path(), false, user.path());
      Start(rig);
      QCOMPARE(rig.bot.session.selectedAddress, std::string("game.example"));
      Configure(rig, QStringLiteral("192.0.2.7"), QStringLiteral("80"), true);
      rig.window->close();
      // The settings file keeps the form every build reads: its four lines and nothing more.
      const QByteArray settings = rig.settings();
      QVERIFY(settings.startsWith("[General]\r\nRecent=\r\nTop="));
      QCOMPARE(settings.count("\r\n"), 4);
      QVERIFY(!settings.contains("192.0.2.7"));
    }
    WindowRig again(program.path(), false, user.path());
    Start(again);
    QCOMPARE(again.bot.session.selectedAddress, std::string("192.0.2.7"));
    QCOMPARE(again.bot.session.selectedPort, std::string("80"));
    QCOMPARE(Selected(again, "cmbAddress"), QStringLiteral("192.0.2.7"));
    QCOMPARE(Selected(again, "cmbPort"), QStringLiteral("80"));
    QCOMPARE(again.bot.profile.profileChanged, false);
  }

  void aCancelledChoiceIsNotRemembered() {
    QTemporaryDir program;
    QTemporaryDir user;
    {
      WindowRig rig(program.path(), false, user.path());
      Start(rig);
      Configure(rig, QStringLiteral("192.0.2.7"), QStringLiteral("6000"), true);
      Configure(rig, QStringLiteral("game.example"), QStringLiteral("80"), false);
      rig.window->close();
    }
    WindowRig again(program.path(), false, user.path());
    Start(again);
    QCOMPARE(again.bot.session.selectedAddress, std::string("192.0.2.7"));
    QCOMPARE(again.bot.session.selectedPort, std::string("6000"));
  }

  // A server typed once is offered again; what could never be one is left out.
  void aRememberedServerIsOfferedAgainUnlessItIsNone() {
    QTemporaryDir program;
    QTemporaryDir user;
    wyrel::test::WriteFile(user.filePath(QStringLiteral("tWyrel-user.ini")),
                           "[standalone]\naddress=typed.example\nport=1234\n");
    {
      WindowRig rig(program.path(), false, user.path());
      Start(rig);
      QCOMPARE(rig.bot.session.selectedAddress, std::string("typed.example"));
      QCOMPARE(Selected(rig, "cmbPort"), QStringLiteral("1234"));
    }
    wyrel::test::WriteFile(user.filePath(QStringLiteral("tWyrel-user.ini")),
                           "[standalone]\naddress=not a host\nport=99999\n");
    WindowRig rig(program.path(), false, user.path());
    Start(rig);
    QCOMPARE(rig.bot.session.selectedAddress, std::string("game.example"));
    QCOMPARE(Selected(rig, "cmbPort"), QStringLiteral("80"));
  }
};

QTEST_MAIN(DesktopChoicesTest)
#include "desktop_choices_test.moc"
