// The pictures of the picture buttons and the window icon, drawn rather than shipped.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace wyrel::app {

// A small rounded tile with a glyph on it.
QIcon GlyphIcon(const QString& glyph, const QColor& tile, int size = 28);
// A smiley face; `variant` picks its mouth and colour.
QIcon SmileyIcon(int variant, int size = 24);
QIcon WindowIcon();

}  // namespace wyrel::app
