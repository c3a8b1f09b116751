/*
 * Paints a fixed-size tappable tile: a rounded border, then the icon and title through
 * paintIconTitleBlock, then the ink from the base class. Colours and fonts are read from the
 * active theme at each paint, so a theme change needs nothing more than a repaint.
 */
#include "app/core/presentation/hub_dashboard_card.h"

#include "app/core/presentation/icon_title_block.h"
#include "app/core/theme/active_theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace morvik {

namespace {
constexpr int padding = 12;
constexpr int iconGap = 8;
} // namespace

HubDashboardCard::HubDashboardCard(HubDashboardCardOptions options, QWidget* parent)
    : TappableSurface(parent), options_(std::move(options)) {
    setFixedSize(options_.width, tileHeight);
    setOnTap(options_.onTap);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void HubDashboardCard::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is inset by half a pixel and its radius reduced by the same amount, so its
    // corners stay concentric with `shape`, which bounds the ink.
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.setPen(QPen(theme.divider.color, theme.divider.thickness));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(edge, radius - 0.5, radius - 0.5);

    QFont font = theme.font(TextRole::bodyMedium);
    font.setWeight(QFont::Bold);
    const QRectF content = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    paintIconTitleBlock(painter, content,
                        {options_.icon, iconSize, theme.colors.primary, iconGap, options_.title, font,
                         theme.colors.onSurface, maxTitleLines});
    // Painted last so that the ink lies over the icon and title.
    paintInk(painter, shape, theme.colors.onSurface);
}

} // namespace morvik
