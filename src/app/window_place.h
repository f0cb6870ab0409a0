// Where a top-level window goes when it comes back from the settings file: the stored place
// is the outer frame's, and the frame must be reachable on some screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace wyrel::app {

// `frame` is the window's outer rectangle at the stored place, `screens` the screens' available
// areas (the primary first). The stored place is kept while a grip of the title bar lies on a
// screen; otherwise the frame goes onto the nearest screen, as far inside as it fits, its top
// edge never above it.
QPoint OntoNearestScreen(const QRect& frame, const QList<QRect>& screens);

}  // namespace wyrel::app
