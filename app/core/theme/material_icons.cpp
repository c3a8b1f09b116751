/*
 * Draws icons as text in an icon font whose ligatures turn a name into a picture. The calls build
 * on each other: icon collects pixmaps, pixmap draws through paint on a cache miss, and paint uses
 * font.
 */
#include "app/core/theme/material_icons.h"

#include "app/core/theme/app_fonts.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>

namespace morvik {

QFont MaterialIcons::font(int size) {
    // The family has to be registered before a QFont naming it is used, or Qt would substitute
    // another font.
    AppFonts::ensureLoaded();
    QFont icons(QString::fromLatin1(AppFonts::iconFamily));
    icons.setPixelSize(size);
    // The ligatures are the icons: nothing may break a name into letters.
    icons.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    icons.setKerning(false);
    // Keeps Qt from taking glyphs from another font when this one lacks them.
    icons.setStyleStrategy(QFont::NoFontMerging);
    return icons;
}

void MaterialIcons::paint(QPainter& painter, const QRectF& rect, const QString& name, int size, const QColor& color) {
    painter.save();
    painter.setFont(font(size));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, name);
    painter.restore();
}

QPixmap MaterialIcons::pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
    // Screens show the same icons again and again: each is drawn once per size, colour and pixel ratio.
    const QString key = QStringLiteral("materialIcon:") + name + QLatin1Char(':') + QString::number(size) +
                        QLatin1Char(':') + QString::number(color.rgba(), 16) + QLatin1Char(':') +
                        QString::number(devicePixelRatio);
    QPixmap image;
    if (QPixmapCache::find(key, &image)) return image;
    // The image has device pixels while drawing stays in logical ones: size 24 at ratio 2 makes a
    // 48 by 48 image, still painted in a 24 by 24 rectangle.
    image = QPixmap(QSize(size, size) * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter, QRectF(0, 0, size, size), name, size, color);
    // Painting has to end before the pixmap is cached and returned, since the painter is still
    // active on it until then.
    painter.end();
    QPixmapCache::insert(key, image);
    return image;
}

QIcon MaterialIcons::icon(const QString& name, int size, const QColor& color, const QColor& disabledColor) {
    QIcon icon;
    // Holds normal and high-density images, so QIcon need not enlarge the small one on a screen of
    // ratio 2.
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(pixmap(name, size, color, ratio), QIcon::Normal);
        icon.addPixmap(pixmap(name, size, disabledColor, ratio), QIcon::Disabled);
    }
    return icon;
}

} // namespace morvik
