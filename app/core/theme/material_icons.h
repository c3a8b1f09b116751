#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

class QPainter;
class QRectF;

namespace morvik {

// Icons drawn with the Material icon font: an icon is named by its ligature ("warning", "wifi_off").
class MaterialIcons {
public:
    // The icon font at a size in logical pixels (the icon's width and height).
    static QFont font(int size);
    // Draws the icon centred in `rect`.
    static void paint(QPainter& painter, const QRectF& rect, const QString& name, int size, const QColor& color);
    static QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);
    // An icon for buttons and menus: `color` normally, `disabledColor` when its owner is disabled.
    static QIcon icon(const QString& name, int size, const QColor& color, const QColor& disabledColor);
};

} // namespace morvik
