/*
 * Paints a rounded box for one child widget and keeps its outline and shadow in step with the
 * theme and the highlight flag. The box and the tap ink are drawn in paintEvent, while outline and
 * shadow are handed to a SurfaceEffect that is installed as the widget's graphics effect. A theme
 * change and setHighlighted both end in applyTheme, which passes on fresh values and asks for a
 * repaint.
 */
#include "app/core/presentation/morvik_card.h"

#include "app/core/presentation/surface_effect.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/theme_palette.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr QMargins defaultPadding{16, 16, 16, 16};
constexpr double highlightedOutline = 0.40;
constexpr double darkOutline = 0.5; // the dark theme's gold outline, fainter still on a card
} // namespace

MorvikCard::MorvikCard(QWidget* child, MorvikCardOptions options, QWidget* parent)
    : TappableSurface(parent), child_(child), options_(std::move(options)), surface_(new SurfaceEffect(this)) {
    auto* layout = new QVBoxLayout(this);
    // The layout spans the whole widget, margin included, so both insets are added up: a margin of
    // 8 with the default padding puts the child 24 px from the widget's edge.
    layout->setContentsMargins(options_.margin.value_or(QMargins()) + options_.padding.value_or(defaultPadding));
    if (child_) layout->addWidget(child_);
    setGraphicsEffect(surface_);
    setOnTap(options_.onTap);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &MorvikCard::applyTheme);
    applyTheme();
}

void MorvikCard::setHighlighted(bool highlighted) {
    options_.highlighted = highlighted;
    applyTheme();
}

QColor MorvikCard::outlineColor() const {
    return outlineColorFor(options_.highlighted);
}

QColor MorvikCard::outlineColorFor(bool highlighted) {
    const AppThemeData& theme = ActiveTheme::data();
    if (highlighted) return withOpacity(AppTheme::gold(), highlightedOutline);
    return theme.dark ? withOpacity(theme.colors.outline, darkOutline) : theme.colors.outline;
}

SurfaceShadow MorvikCard::shadow() {
    return {withOpacity(Qt::black, ActiveTheme::data().dark ? 0.30 : 0.06), 16, QPointF(0, 4)};
}

void MorvikCard::applyTheme() {
    // Margin and radius must match those used by box() and paintEvent, or the outline would not
    // follow the filled shape.
    surface_->setShape({options_.margin.value_or(QMargins()), radius, outlineColor(), 1, true});
    surface_->setShadow(shadow());
    update();
}

QRectF MorvikCard::box() const {
    return QRectF(rect()).marginsRemoved(QMarginsF(options_.margin.value_or(QMargins())));
}

void MorvikCard::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box(), radius, radius);
    painter.fillPath(shape, theme.colors.surface);
    paintInk(painter, shape, theme.colors.onSurface);
}

} // namespace morvik
