/*
 * Draws the program's icons in code with QPainter, so no image files are read. The glyph tile and
 * the smiley hand a paint callback to a shared helper, which runs it once for each screen scale
 * and gathers the pixmaps into one QIcon. The window icon has its own loop over plain pixel sizes
 * instead. No state is kept between calls except a constant colour table.
 */
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace wyrel::app {

namespace {

// The picture drawn once per device pixel ratio a screen may have, so that a scaled desktop
// gets sharp icons instead of enlarged small ones.
QIcon Drawn(int size, const std::function<void(QPainter&)>& paint) {
  QIcon icon;
  for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
    // Adding 0.5 rounds to the nearest pixel: size 15 at ratio 1.25 gives 18.75, so 19.
    const int device = static_cast<int>(size * ratio + 0.5);
    QPixmap pixmap(device, device);
    // Must be set before the painter is opened: callbacks then draw in logical units from 0 to
    // size at every ratio.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QIcon GlyphIcon(const QString& glyph, const QColor& tile, int size) {
  return Drawn(size, [&](QPainter& p) {
    p.setBrush(tile);
    p.setPen(tile.darker(150));
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 5, 5);
    QFont font = p.font();
    font.setBold(true);
    // The length counts UTF-16 units, so a symbol stored as a surrogate pair also gets the smaller
    // font. At size 24 that is 8 pixels instead of 14.
    font.setPixelSize(glyph.size() > 1 ? size / 3 : size * 3 / 5);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
  });
}

// The variant must not be negative, as its remainder indexes the colour table. Variant 6 takes
// colour 2 and mouth 1, the frown; the pictures repeat after 16.
QIcon SmileyIcon(int variant, int size) {
  static const QColor colours[4] = {QColor(250, 210, 40), QColor(240, 170, 60),
                                    QColor(120, 190, 250), QColor(230, 120, 160)};
  return Drawn(size, [&](QPainter& p) {
    const QRectF face(1, 1, size - 2, size - 2);
    p.setBrush(colours[variant % 4]);
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(face);
    p.setBrush(Qt::black);
    const double eye = size / 10.0;
    p.drawEllipse(QPointF(size * 0.35, size * 0.38), eye, eye);
    p.drawEllipse(QPointF(size * 0.65, size * 0.38), eye, eye);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1.5));
    const QRectF mouth(size * 0.28, size * 0.42, size * 0.44, size * 0.34);
    switch ((variant / 4) % 4) {
      case 0:
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock, so 200 to
        // 340 degrees passes through the bottom.
        p.drawArc(mouth, 200 * 16, 140 * 16);  // smile
        break;
      case 1:
        // This arc follows the top of the ellipse, so it is moved down to keep it clear of the
        // eyes.
        p.drawArc(mouth.translated(0, size * 0.2), 20 * 16, 140 * 16);  // frown
        break;
      case 2:
        p.drawLine(QPointF(size * 0.32, size * 0.7), QPointF(size * 0.68, size * 0.7));
        break;
      default:
        p.drawEllipse(QPointF(size * 0.5, size * 0.68), size * 0.09, size * 0.09);  // surprise
        break;
    }
  });
}

QIcon WindowIcon() {
  // Every size a desktop asks for, the large ones for scaled screens and task switchers.
  QIcon icon;
  for (int size : {16, 20, 24, 32, 40, 48, 64, 96, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(70, 40, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(0, 0, size, size));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(size * 2 / 3);
    p.setFont(font);
    p.setPen(QColor(240, 200, 80));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("W"));
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace wyrel::app
