// At a fractional scale (150 %) the console list and the view box keep all four borders,
// whatever width the window has.
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

#include "window_rig.h"

using wyrel::test::WindowRig;

namespace {

// Darker than the box's own background by a clear step: a border line, not the box.
bool IsLine(QRgb pixel, QRgb background) {
  return qGray(pixel) + 24 < qGray(background);
}

// The share of the pixels along one edge of `box` (in the window's device pixels) that are
// border, looking at the outermost two device pixels.
double EdgeShare(const QImage& shot, const QWidget* box, bool right, double scale) {
  const QRect r(box->mapTo(box->window(), QPoint(0, 0)), box->size());
  const QRgb background =
      shot.pixel(qFloor((r.center().x()) * scale), qFloor(r.center().y() * scale));
  int lines = 0;
  int total = 0;
  if (right) {
    const int x = qCeil((r.left() + r.width()) * scale) - 1;
    for (int y = qCeil((r.top() + 3) * scale); y < qFloor((r.bottom() - 3) * scale); ++y, ++total) {
      if (IsLine(shot.pixel(x, y), background) || IsLine(shot.pixel(x - 1, y), background)) ++lines;
    }
  } else {
    const int y = qCeil((r.top() + r.height()) * scale) - 1;
    for (int x = qCeil((r.left() + 3) * scale); x < qFloor((r.right() - 3) * scale); ++x, ++total) {
      if (IsLine(shot.pixel(x, y), background) || IsLine(shot.pixel(x, y - 1), background)) ++lines;
    }
  }
  return total ? static_cast<double>(lines) / total : 0.0;
}

}  // namespace

class ScaledConsoleTest : public QObject {
  Q_OBJECT

 private slots:
  void bordersSurviveFractionalScaling_data() {
    QTest::addColumn<int>("width");
    for (int w : {820, 821, 822, 823}) QTest::newRow(qPrintable(QString::number(w))) << w;
  }
  void bordersSurviveFractionalScaling() {
    QFETCH(int, width);
    WindowRig rig;
    rig.window->Form_Load();
    rig.window->resize(width, 561);
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    const double scale = rig.window->devicePixelRatioF();
    QCOMPARE(scale, 1.5);
    const QImage shot = rig.window->grab().toImage();
    const auto* list = rig.find<QPlainTextEdit>(QStringLiteral("lstView"));
    const auto* view = rig.find<QPlainTextEdit>(QStringLiteral("txtView"));
    QVERIFY(list && view);
    for (bool right : {true, false}) {
      QVERIFY2(EdgeShare(shot, list, right, scale) > 0.9, right ? "list, right" : "list, bottom");
      QVERIFY2(EdgeShare(shot, view, right, scale) > 0.9, right ? "view, right" : "view, bottom");
    }
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "1.5");
  QApplication app(argc, argv);
  ScaledConsoleTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "scaled_console_test.moc"
