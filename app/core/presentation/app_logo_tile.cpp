/*
 * Fills a rounded square with one colour and centres the logo in it, or a white icon when the
 * image is null. The image is loaded once, on first use, and shared by all tiles, so a failed load
 * is not tried again while the program runs.
 */
#include "app/core/presentation/app_logo_tile.h"

#include "app/core/theme/material_icons.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

// Resources of a static library are registered explicitly; the name is the .qrc file's.
static void initialiseBrandingResources() {
    // Q_INIT_RESOURCE declares an external function and cannot be used inside a namespace, hence
    // this global helper.
    Q_INIT_RESOURCE(branding);
}

namespace morvik {

namespace {
constexpr double logoShare = 0.7;
constexpr double iconShare = 0.55;

const QPixmap& logo() {
    // Registration comes first, since the path cannot be opened before it.
    static const QPixmap image = [] {
        initialiseBrandingResources();
        return QPixmap(AppLogoTile::logoPath);
    }();
    return image;
}
} // namespace

AppLogoTile::AppLogoTile(int size, double radius, const QColor& background, QWidget* parent)
    : QWidget(parent), radius_(radius), background_(background) {
    setFixedSize(size, size);
}

bool AppLogoTile::logoAvailable() {
    return !logo().isNull();
}

void AppLogoTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.fillPath(tile, background_);
    painter.setClipPath(tile);

    const int side = width();
    if (logoAvailable()) {
        // A tile of 100 gives a box of 70 by 70; a 200 by 100 logo becomes 70 by 35 in it.
        const QSize fitted = logo().size().scaled(QSize(side, side) * logoShare, Qt::KeepAspectRatio);
        QRect area(QPoint(), fitted);
        area.moveCenter(rect().center());
        painter.drawPixmap(area, logo());
        return;
    }
    const int iconSize = static_cast<int>(side * iconShare);
    MaterialIcons::paint(painter, QRectF(rect()), QStringLiteral("school"), iconSize, Qt::white);
}

} // namespace morvik
