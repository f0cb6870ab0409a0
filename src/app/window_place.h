// Where a top-level window goes when it comes back from the settings file: the stored place
// is the outer frame's, and the frame must be reachable on some screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace wyrel::app {

// `frame` is the window's outer rectangle at the stored place, `screens` the screens' available
// areas (the primary first). The stored place is kept while a grip of the title bar lies on a
// screen; otherwise the frame goes onto the nearest screen, as far inside as it fits, its top
// edge never above it.
QPoint OntoNearestScreen(const QRect& frame, const QList<QRect>& screens);

// The size a window of `size` takes on `screen` (an available area): no larger than the area,
// never smaller than `least`.
QSize WithinScreen(const QSize& size, const QSize& least, const QRect& screen);

}  // namespace wyrel::app

class QWidget;

namespace wyrel::app {

// Makes a top-level window fit the available area of its screen and puts it where a grip of its
// title bar can be reached, whatever the scale; a maximized window is left to the system.
void FitOnScreen(QWidget* window);

}  // namespace wyrel::app
