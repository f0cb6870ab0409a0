// The main window's place across starts of the program, and where a stored place that no
// screen shows is brought back to.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/window_place.h"
#include "window_rig.h"

using wyrel::app::OntoNearestScreen;
using wyrel::test::WindowRig;
using wyrel::test::WriteFile;

class WindowPlaceTest : public QObject {
  Q_OBJECT

  // One start of the program: startup, shown, then closed; the place it was shown at.
  static QPoint StartAndClose(const QString& folder) {
    WindowRig rig(folder);
    rig.window->Form_Load();
    rig.window->show();
    if (!QTest::qWaitForWindowExposed(rig.window.get())) return {-99999, -99999};
    QTest::qWait(20);
    const QPoint place = rig.window->pos();
    rig.window->close();
    return place;
  }

  static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

 private slots:
  void tenStartsKeepThePlace() {
    QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("tWyrel.cfg")),
              "[General]\r\nRecent=\r\nTop=1125\r\nLeft=1500\r\n");
    const double twipsX = 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    const double twipsY = 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const QPoint first = StartAndClose(folder.path());
    QCOMPARE(first, QPoint(qRound(1500 / twipsX), qRound(1125 / twipsY)));
    for (int start = 2; start <= 10; ++start) {
      QCOMPARE(StartAndClose(folder.path()), first);
    }
    QFile f(folder.filePath(QStringLiteral("tWyrel.cfg")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[General]\r\nRecent=\r\nTop=1125\r\nLeft=1500\r\n"));
  }

  void aPlaceNoScreenShowsComesBack_data() {
    QTest::addColumn<QByteArray>("top");
    QTest::addColumn<QByteArray>("left");
    // Written by an exit from the tray and then by one with the title bar above the screen.
    QTest::newRow("at the origin") << QByteArray("0") << QByteArray("0");
    QTest::newRow("title bar above") << QByteArray("-300") << QByteArray("600");
    QTest::newRow("far above") << QByteArray("-6000") << QByteArray("0");
    QTest::newRow("left of every screen") << QByteArray("1500") << QByteArray("-60000");
    QTest::newRow("beyond the bottom right") << QByteArray("90000") << QByteArray("90000");
  }
  void aPlaceNoScreenShowsComesBack() {
    QFETCH(QByteArray, top);
    QFETCH(QByteArray, left);
    QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("tWyrel.cfg")),
              "[General]\r\nRecent=\r\nTop=" + top + "\r\nLeft=" + left + "\r\n");
    WindowRig rig(folder.path());
    rig.window->Form_Load();
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    const QRect frame = rig.window->frameGeometry();
    const QRect screen = Screen();
    QVERIFY2(frame.top() >= screen.top() && frame.top() < screen.bottom(),
             qPrintable(QStringLiteral("frame top %1").arg(frame.top())));
    QVERIFY2(frame.left() >= screen.left() && frame.left() + 48 <= screen.right(),
             qPrintable(QStringLiteral("frame left %1").arg(frame.left())));
    rig.window->close();
    // The place written back is the one shown: nothing goes on drifting.
    const QPoint shown = frame.topLeft();
    QCOMPARE(StartAndClose(folder.path()), shown);
    QVERIFY(!rig.settings().contains("-"));
  }

  void nearestScreenOfSeveral_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("expected");
    // The primary screen at the origin, a second one to its left, a third above it.
    QTest::newRow("on the primary") << QRect(100, 100, 600, 400) << QPoint(100, 100);
    QTest::newRow("on the left screen") << QRect(-1500, 200, 600, 400) << QPoint(-1500, 200);
    QTest::newRow("title bar on the top screen") << QRect(200, -700, 600, 400) << QPoint(200, -700);
    QTest::newRow("only a corner on screen") << QRect(1900, 100, 600, 400) << QPoint(1320, 100);
    QTest::newRow("title bar above the left screen")
        << QRect(-1000, -200, 600, 400) << QPoint(-1000, 0);
    QTest::newRow("far below the left screen")
        << QRect(-1000, 5000, 600, 400) << QPoint(-1000, 680);
    QTest::newRow("bigger than the screen") << QRect(100, 1200, 3000, 2000) << QPoint(0, 0);
  }
  void nearestScreenOfSeveral() {
    QFETCH(QRect, frame);
    QFETCH(QPoint, expected);
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(-1920, 0, 1920, 1080),
                                  QRect(0, -1080, 1920, 1080)};
    QCOMPARE(OntoNearestScreen(frame, screens), expected);
  }
};

QTEST_MAIN(WindowPlaceTest)
#include "window_place_test.moc"
