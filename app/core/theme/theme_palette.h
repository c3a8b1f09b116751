#pragma once

#include <QtGui/QPalette>

namespace morvik {

struct AppThemeData;

// The theme's colours in the roles the standard widgets paint with.
QPalette themePalette(const AppThemeData& theme);

// `color` at `opacity` (0 to 1) of its own alpha.
QColor withOpacity(QColor color, double opacity);
// The opaque colour `top` makes laid over `bottom` (blended by `top`'s alpha).
QColor laidOver(const QColor& top, const QColor& bottom);

} // namespace morvik
