/*
 * Paints one sidebar row from a destination and a collapsed flag fixed at construction, plus a
 * selected flag that may change later. Tap handling and the ink of an unselected tile come from
 * the TappableSurface base. The paint code reads colours, icon sizes and the font from the active
 * theme each time and stores none of them, so after a theme change a repaint is enough.
 */
#include "app/shell/dashboard/nav_item_tile.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/theme_palette.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace morvik {

namespace {
constexpr double tileRadius = 12;
constexpr int sideMargin = 10;
constexpr int verticalMargin = 2;
constexpr int iconInset = 14;
constexpr int labelGap = 12;
constexpr double selectedTint = 0.12;
constexpr double selectedOutline = 0.45;
} // namespace

NavItemTile::NavItemTile(NavDestination destination, bool selected, bool collapsed, std::function<void()> onTap,
                         QWidget* parent)
    : TappableSurface(parent), destination_(std::move(destination)), selected_(selected), collapsed_(collapsed) {
    setFixedHeight(tileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(destination_.label);
    if (collapsed_) setToolTip(destination_.label);
    setOnTap(std::move(onTap));
    // The empty qOverload picks the update() without arguments among QWidget's overloads.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void NavItemTile::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void NavItemTile::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    const NavigationRailStyle& rail = theme.navigationRail;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margins are only painted, so the strip around the box still belongs to the widget. A
    // tile 44 high gets a box from y 2 to 42.
    const QRectF box = QRectF(rect()).adjusted(sideMargin, verticalMargin, -sideMargin, -verticalMargin);
    QPainterPath shape;
    shape.addRoundedRect(box, tileRadius, tileRadius);
    if (selected_) {
        painter.fillPath(shape, withOpacity(AppTheme::gold(), selectedTint));
        painter.setPen(QPen(withOpacity(AppTheme::gold(), selectedOutline), 1));
        painter.drawPath(shape);
    } else {
        // Ink is left out on a selected tile, so hovering one does not change its gold tint.
        paintInk(painter, shape, theme.colors.onSurface);
    }

    const int glyph = selected_ ? rail.selectedIconSize : rail.unselectedIconSize;
    const QColor color = selected_ ? rail.selected : rail.unselected;
    // Collapsed, the icon is centred in the whole box, and the tint, outline and icon colour are
    // what tell a selected tile.
    if (collapsed_) {
        MaterialIcons::paint(painter, box, shownIcon(), glyph, color);
        return;
    }
    if (selected_) {
        // Centred on the box: with its middle at y 22, the 18 high marker runs from 13 to 31.
        const QRectF marker(box.left(), box.center().y() - markerSize.height() / 2.0, markerSize.width(),
                            markerSize.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::gold());
        painter.drawRoundedRect(marker, 1.5, 1.5);
    }
    // The area takes the selected icon's size in both states, so the label does not shift sideways
    // when the selection changes the glyph's size.
    const QRectF iconArea(box.left() + iconInset, box.center().y() - rail.selectedIconSize / 2.0, rail.selectedIconSize,
                          rail.selectedIconSize);
    MaterialIcons::paint(painter, iconArea, shownIcon(), glyph, color);

    QFont font = theme.font(TextRole::bodyMedium);
    font.setWeight(selected_ ? QFont::Bold : QFont::Medium);
    const QRectF labelArea(iconArea.right() + labelGap, box.top(), box.right() - iconArea.right() - labelGap - 8,
                           box.height());
    painter.setFont(font);
    painter.setPen(selected_ ? rail.selected : theme.textColor);
    // The text is elided with the same font it is drawn in, weight included, because a bold label
    // takes more room than a medium one.
    painter.drawText(labelArea, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(font).elidedText(destination_.label, Qt::ElideRight, labelArea.width()));
}

} // namespace morvik
