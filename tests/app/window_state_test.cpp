// The windows come back as the user left them (size, maximized, the monitor, the editor's place
// and size), kept beside the settings file, which keeps its four lines; and on a 1366 x 768
// laptop screen at 150 % every window fits and stays wholly on the screen.
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFontInfo>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "app/configuration_dialog.h"
#include "app/script_window.h"
#include "app/tray_icon.h"
#include "window_rig.h"

#if defined(_WIN32)
#include <windows.h>
#endif

using wyrel::test::WindowRig;

namespace {

QRect Screen() {
  return QGuiApplication::primaryScreen()->availableGeometry();
}

bool Inside(const QRect& frame) {
  return Screen().contains(frame);
}

QString Describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4 on %5x%6")
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .arg(Screen().width())
      .arg(Screen().height());
}

#if defined(_WIN32)
QString SystemFontFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  return QString::fromWCharArray(folder, static_cast<int>(length)) + QStringLiteral("\\Fonts");
}

// The desktop's message font and the style Qt's windows platform gives a program there.
void LookAsOnTheWindowsDesktop() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    QFont font(QString::fromWCharArray(metrics.lfMessageFont.lfFaceName));
    font.setPointSizeF(std::abs(metrics.lfMessageFont.lfHeight) * 72.0 / dpi);
    QApplication::setFont(font);
  }
  for (const QString& style : {QStringLiteral("windowsvista"), QStringLiteral("windows")}) {
    if (QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) {
      QApplication::setStyle(style);
      break;
    }
  }
}
#endif

}  // namespace

class WindowStateTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowFitsALaptopScreenAtOneAndAHalf() {
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
    // Measured in a real font, not the platform's boxes for a missing one.
    QVERIFY(!QFontInfo(QApplication::font()).family().isEmpty());
    WindowRig rig;
    rig.window->Form_Load();
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    rig.window->findChild<QDockWidget*>(QStringLiteral("dckMonitor"))->show();
    // Room is left for a title bar.
    const QSize least = rig.window->minimumSizeHint();
    QVERIFY2(least.width() <= Screen().width() && least.height() <= Screen().height() - 24,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    wyrel::app::RestoreWindow(rig.window.get());
    QVERIFY2(Inside(rig.window->frameGeometry()),
             qPrintable(Describe(rig.window->frameGeometry())));

    wyrel::app::RestoreWindow(&rig.window->editor());
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window->editor()));
    QVERIFY2(Inside(rig.window->editor().frameGeometry()),
             qPrintable(Describe(rig.window->editor().frameGeometry())));

    wyrel::app::frmCfg& cfg = rig.window->configuration();
    const QSize dialog = cfg.sizeHint().expandedTo(cfg.minimumSizeHint());
    QVERIFY2(dialog.width() <= Screen().width() && dialog.height() <= Screen().height() - 24,
             qPrintable(QStringLiteral("%1 x %2").arg(dialog.width()).arg(dialog.height())));
  }

  void threeRestartsBringTheWindowsBackAsLeft() {
    QTemporaryDir folder;
    const QSize size(880, 470);
    QRect editor;
    {
      WindowRig rig(folder.path());
      rig.window->Form_Load();
      rig.window->show();
      QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
      rig.window->resize(size);
      rig.window->findChild<QDockWidget*>(QStringLiteral("dckMonitor"))->show();
      wyrel::app::RestoreWindow(&rig.window->editor());
      rig.window->editor().setGeometry(QRect(QPoint(60, 40), QSize(520, 380)));
      editor = rig.window->editor().geometry();
      rig.window->close();
    }
    for (int start = 1; start <= 3; ++start) {
      WindowRig rig(folder.path());
      rig.window->Form_Load();
      rig.window->show();
      QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
      QCOMPARE(rig.window->size(), size);
      QVERIFY(rig.window->findChild<QDockWidget*>(QStringLiteral("dckMonitor"))->isVisible());
      wyrel::app::RestoreWindow(&rig.window->editor());
      QCOMPARE(rig.window->editor().geometry().size(), editor.size());
      rig.window->close();
      // The settings file keeps the form every build reads.
      QCOMPARE(rig.settings().count("\r\n"), 4);
    }
    for (int start = 1; start <= 3; ++start) {
      WindowRig rig(folder.path());
      rig.window->Form_Load();
      rig.window->show();
      QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
      if (start == 1) {
        rig.window->showMaximized();
      } else {
        QVERIFY2(rig.window->isMaximized(), qPrintable(QString::number(start)));
      }
      rig.window->close();
    }
  }

  // A size written on a larger screen, or by hand, still comes back wholly on this one.
  void aSizeLargerThanTheScreenIsMadeToFit() {
    QTemporaryDir folder;
    wyrel::test::WriteFile(folder.filePath(QStringLiteral("tWyrel-window.ini")),
                           "[main]\nsize=@Size(3000 2000)\n");
    wyrel::test::WriteFile(folder.filePath(QStringLiteral("tWyrel.cfg")),
                           "[General]\r\nRecent=\r\nTop=3000\r\nLeft=6000\r\n");
    WindowRig rig(folder.path());
    rig.window->Form_Load();
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    QTRY_VERIFY2_WITH_TIMEOUT(Inside(rig.window->frameGeometry()),
                              qPrintable(Describe(rig.window->frameGeometry())), 3000);
  }
};

int main(int argc, char** argv) {
  // A 1366 x 768 laptop screen at 150 %.
#if defined(_WIN32)
  // The platform's options are split at ":": on Windows the file is named without its drive
  // letter, in a folder on the current drive.
  QTemporaryDir config(QDir::currentPath() + QStringLiteral("/wyrel-screen-XXXXXX"));
#else
  QTemporaryDir config;
#endif
  const QString file = config.filePath(QStringLiteral("screen.json"));
  wyrel::test::WriteFile(file, R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366,
      "height": 768, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})");
  QString named = file;
#if defined(_WIN32)
  if (named.size() > 2 && named[1] == QLatin1Char(':')) named = named.mid(2);
#endif
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + named).toLocal8Bit());
  qputenv("QT_SCALE_FACTOR", "1.5");
#if defined(_WIN32)
  // The offscreen platform on Windows reads its fonts from Qt's own lib\fonts, which Qt no longer
  // ships: without the system's fonts every glyph is a box as wide as the font is tall, and the
  // window measured is some 200 px wider than any Windows user's.
  qputenv("QT_QPA_FONTDIR", SystemFontFolder().toLocal8Bit());
#endif
  QApplication app(argc, argv);
#if defined(_WIN32)
  LookAsOnTheWindowsDesktop();
#endif
  WindowStateTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "window_state_test.moc"
