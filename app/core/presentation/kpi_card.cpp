/*
 * Paints a key-figure tile whose layout depends on its current height. The options supply the
 * content, the active theme supplies fonts and most colours, and a graphics effect shared with the
 * entrance animation draws the shadow. Painting works from both ends: the icon and trend pill hang
 * from the top, while the text lines stack upwards from the bottom. A theme change or new options
 * go through applyTheme, which resets the shadow and asks for a repaint.
 */
#include "app/core/presentation/kpi_card.h"

#include "app/core/presentation/entrance_animation.h"
#include "app/core/presentation/surface_effect.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/theme_palette.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {
constexpr int cardPadding = 16;
constexpr int compactCardPadding = 12;
constexpr int rowGap = 12;
constexpr int lineGap = 2;
constexpr int trendIconSize = 14;
// The trend colours are constants, the same in light and dark themes; trendUp picks between them,
// not the text of the trend.
const QColor rising = QColor::fromRgba(0xFF22C55E);
const QColor falling = QColor::fromRgba(0xFFEF4444);
} // namespace

// The initialisers rely on the members' declaration order: options_ and surface_ must exist before
// entrance_, which takes the delay from one and a reference to the other.
KpiCard::KpiCard(KpiCardOptions options, QWidget* parent)
    : TappableSurface(parent), options_(std::move(options)), surface_(new SurfaceEffect(this)),
      entrance_(new EntranceAnimation(
          *this, *surface_,
          {options_.entranceDelayMs, fadeMs, QEasingCurve::Linear, slideMs, QEasingCurve::OutCubic, slideFrom, 1})) {
    setGraphicsEffect(surface_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setOnTap(options_.onTap);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &KpiCard::applyTheme);
    // The signal reports later changes only, so the first shadow has to be set here.
    applyTheme();
}

// The tap handler is handed to the base class again, since the one set earlier belongs to the old
// options. applyTheme follows because `highlighted` affects the shadow, and updateGeometry because
// a subtitle appearing or vanishing changes sizeHint. The entrance took its delay at construction,
// so a new entranceDelayMs has no effect.
void KpiCard::setOptions(KpiCardOptions options) {
    options_ = std::move(options);
    setOnTap(options_.onTap);
    applyTheme();
    updateGeometry();
}

// Highlighting wins over the card's own colour: a highlighted card with a valid colour still gets
// a gold accent.
QColor KpiCard::accentColor() const {
    if (options_.highlighted) return AppTheme::gold();
    return options_.color.isValid() ? options_.color : ActiveTheme::data().colors.primary;
}

int KpiCard::iconBoxSize() const {
    return isCompact() ? 32 : 40;
}

int KpiCard::iconSize() const {
    return isCompact() ? 16 : 20;
}

QFont KpiCard::valueFont() const {
    QFont font = ActiveTheme::data().font(TextRole::headlineSmall);
    font.setWeight(QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    // Compactness follows the current height, so the font can change on a resize: a card 100 high
    // gets 18 pixels, one 120 high keeps the theme's size.
    if (isCompact()) font.setPixelSize(18);
    return font;
}

QFont KpiCard::titleFont() const {
    QFont font = ActiveTheme::data().font(TextRole::bodySmall);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont KpiCard::subtitleFont() const {
    return ActiveTheme::data().font(TextRole::labelSmall);
}

// The shadow is stored in the effect, so it must be set again whenever the theme or `highlighted`
// changes. The other colours are looked up while painting and need just the update().
void KpiCard::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    const QColor shadow =
        options_.highlighted ? withOpacity(AppTheme::gold(), 0.22) : withOpacity(Qt::black, theme.dark ? 0.30 : 0.06);
    surface_->setShape({QMargins(), radius, Qt::transparent, 1, false});
    surface_->setShadow({shadow, 18, QPointF(0, 6)});
    update();
}

QSize KpiCard::sizeHint() const {
    const double value = QFontMetricsF(valueFont()).height();
    const double title = QFontMetricsF(titleFont()).height();
    const double subtitle = options_.subtitle.isEmpty() ? 0 : lineGap + QFontMetricsF(subtitleFont()).height();
    return {220, static_cast<int>(std::ceil(2 * cardPadding + 40 + rowGap + value + lineGap + title + subtitle))};
}

void KpiCard::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    const ColorScheme& colors = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the whole border
    // inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    QLinearGradient background(frame.topLeft(), frame.bottomRight());
    background.setColorAt(0, colors.surface);
    background.setColorAt(1, options_.highlighted ? lerpColor(colors.surface, AppTheme::gold(), 0.08)
                                                  : colors.surfaceContainerLow);
    painter.setPen(QPen(options_.highlighted ? withOpacity(AppTheme::gold(), 0.45) : colors.outline, 1));
    painter.setBrush(background);
    painter.drawPath(shape);

    const int inset = isCompact() ? compactCardPadding : cardPadding;
    const QRectF content = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QColor accent = accentColor();

    // Top row: the icon in its tinted square, then the trend pill at the right.
    const QRectF box(content.topLeft(), QSizeF(iconBoxSize(), iconBoxSize()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(accent, 0.14));
    painter.drawRoundedRect(box, 12, 12);
    MaterialIcons::paint(painter, box, options_.icon, iconSize(), accent);
    if (!options_.trendText.isEmpty())
        paintTrend(painter,
                   QRectF(box.right() + rowGap, box.top(), content.right() - box.right() - rowGap, box.height()));

    // Below, anchored to the bottom: the value, the figure's name and (not when compact) the subtitle.
    const auto line = [&painter, &content](const QString& text, const QFont& font, const QColor& color, double bottom) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(color);
        const QRectF place(content.left(), bottom - metrics.height(), content.width(), metrics.height());
        painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, content.width()));
        return place.top() - lineGap;
    };
    double bottom = content.bottom();
    // The lines are placed from the bottom up, so the order of these calls is the reverse of the
    // reading order. Without a subtitle, the title takes the lowest place.
    if (showsSubtitle()) bottom = line(options_.subtitle, subtitleFont(), withOpacity(colors.onSurface, 0.75), bottom);
    bottom = line(options_.title, titleFont(), theme.mutedText(), bottom);
    line(options_.value, valueFont(), options_.highlighted ? AppTheme::gold() : colors.onSurface, bottom);

    paintInk(painter, shape, colors.onSurface);
}

void KpiCard::paintTrend(QPainter& painter, const QRectF& row) const {
    const QColor color = options_.trendUp ? rising : falling;
    QFont font = ActiveTheme::data().font(TextRole::labelSmall);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const QFontMetricsF metrics(font);
    constexpr double horizontal = 8, vertical = 4, iconGap = 4;
    // Room left for the text after the padding, icon and gap: a row 100 wide leaves 100 - 16 - 14
    // - 4 = 66. At 34 or less nothing is left and the pill is omitted entirely.
    const double room = row.width() - 2 * horizontal - trendIconSize - iconGap;
    if (room <= 0) return;
    const QString text = metrics.elidedText(options_.trendText, Qt::ElideRight, room);
    // The pill is measured from the elided text, so it shrinks to fit and is then aligned to the
    // right of the row. Text 30 wide gives 16 + 14 + 4 + 30 = 64.
    const double width = 2 * horizontal + trendIconSize + iconGap + metrics.horizontalAdvance(text);
    const double height = std::max<double>(trendIconSize, metrics.height()) + 2 * vertical;
    const QRectF pill(row.right() - width, row.center().y() - height / 2, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(color, 0.12));
    // A radius of half the height makes the ends full semicircles.
    painter.drawRoundedRect(pill, height / 2, height / 2);
    const QRectF icon(pill.left() + horizontal, pill.center().y() - trendIconSize / 2.0, trendIconSize, trendIconSize);
    MaterialIcons::paint(painter, icon,
                         options_.trendUp ? QStringLiteral("trending_up") : QStringLiteral("trending_down"),
                         trendIconSize, color);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(
        QRectF(icon.right() + iconGap, pill.top(), pill.right() - icon.right() - iconGap - horizontal, pill.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace morvik
