/*
 * Paints a rounded card with a coloured left stripe and an icon and title beside it, while a
 * graphics effect supplies the shadow. Colours and the title font are read from the active theme
 * at each paint, so a theme change needs just a new shadow and a repaint.
 */
#include "app/core/presentation/dashboard_card.h"

#include "app/core/presentation/elided_text.h"
#include "app/core/presentation/icon_title_block.h"
#include "app/core/presentation/surface_effect.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/theme_palette.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace morvik {

namespace {
constexpr int padding = 16;
constexpr int iconGap = 12;
} // namespace

DashboardCard::DashboardCard(DashboardCardOptions options, QWidget* parent)
    : TappableSurface(parent), options_(std::move(options)), surface_(new SurfaceEffect(this)) {
    // The widget takes ownership of the effect; surface_ stays valid as long as no other effect is
    // set.
    setGraphicsEffect(surface_);
    setOnTap(options_.onTap);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &DashboardCard::applyTheme);
    applyTheme();
}

void DashboardCard::applyTheme() {
    surface_->setShape({QMargins(), radius, Qt::transparent, 1, false});
    surface_->setShadow({withOpacity(Qt::black, ActiveTheme::data().dark ? 0.35 : 0.10), 10, QPointF(0, 3)});
    update();
}

QFont DashboardCard::titleFont() const {
    QFont font = ActiveTheme::data().font(TextRole::titleMedium);
    font.setWeight(QFont::Bold);
    return font;
}

// Uses the same width as the content rectangle in paintEvent, so both must change together: a card
// 180 wide leaves 180 - 6 - 32 = 142.
QStringList DashboardCard::titleLines() const {
    return elidedLines(options_.title, titleFont(), width() - stripeWidth - 2 * padding, maxTitleLines);
}

QSize DashboardCard::sizeHint() const {
    const double line = QFontMetricsF(titleFont()).lineSpacing();
    // Reserves two title lines over a fixed 32 + 40 + 12 = 84 pixels; a third line needs a taller
    // card.
    return {180, static_cast<int>(2 * padding + iconSize + iconGap + 2 * line)};
}

void DashboardCard::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, theme.card.color);
    painter.save();
    // The stripe is a plain rectangle; the clip gives it the card's rounded corners.
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, stripeWidth, height()), options_.color);
    painter.restore();

    const QRectF content = QRectF(rect()).adjusted(stripeWidth + padding, padding, -padding, -padding);
    paintIconTitleBlock(painter, content,
                        {options_.icon, iconSize, options_.color, iconGap, options_.title, titleFont(),
                         theme.colors.onSurface, maxTitleLines});
    paintInk(painter, shape, theme.colors.onSurface);
}

} // namespace morvik
