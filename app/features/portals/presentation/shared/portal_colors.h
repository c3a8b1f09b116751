/*
 * Gives the portals one shared set of opaque colours, written as 0xAARRGGBB; the inline constants
 * can sit in a header because all including sources share one definition.
 */
#pragma once

#include <QtGui/QColor>

namespace morvik::portalColors {

// The colours of the portals' tiles and marks.
inline const QColor blue = QColor::fromRgba(0xFF2196F3);
inline const QColor lightBlue = QColor::fromRgba(0xFF03A9F4);
inline const QColor blueAccent = QColor::fromRgba(0xFF448AFF);
inline const QColor teal = QColor::fromRgba(0xFF009688);
inline const QColor amber = QColor::fromRgba(0xFFFFC107);
inline const QColor indigo = QColor::fromRgba(0xFF3F51B5);
inline const QColor green = QColor::fromRgba(0xFF4CAF50);
inline const QColor orange = QColor::fromRgba(0xFFFF9800);
inline const QColor deepOrange = QColor::fromRgba(0xFFFF5722);
inline const QColor purple = QColor::fromRgba(0xFF9C27B0);
inline const QColor red = QColor::fromRgba(0xFFF44336);
inline const QColor redAccent = QColor::fromRgba(0xFFFF5252);
inline const QColor cyan = QColor::fromRgba(0xFF00BCD4);
inline const QColor grey = QColor::fromRgba(0xFF9E9E9E);
// Reads as alpha FF, red D4 (212), green AF (175) and blue 37 (55); fromRgba keeps the alpha byte.
inline const QColor gold = QColor::fromRgba(0xFFD4AF37);

} // namespace morvik::portalColors
