/*
 * Draws the search box by hand and leaves taps to TappableSurface, which is given the onTap
 * callback. The height is fixed while the width may run from 140 to 220 pixels, so painting
 * measures everything from the current size. The placeholder is fitted last, into the room that
 * the glyph and the optional shortcut hint leave free. Theme changes and the hint switch only ask
 * for a repaint, since fonts and colours are read afresh in each paint.
 */
#include "app/shell/dashboard/top_bar_search_box.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace morvik {

namespace {
constexpr double radius = 12;
constexpr int glyphSize = 18;
constexpr int padding = 12;
} // namespace

TopBarSearchBox::TopBarSearchBox(std::function<void()> onTap, QWidget* parent) : TappableSurface(parent) {
    setFixedHeight(boxHeight);
    setMinimumWidth(minimumBoxWidth);
    setMaximumWidth(maximumBoxWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Global Search"));
    setAccessibleName(placeholderText());
    setOnTap(std::move(onTap));
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void TopBarSearchBox::setShortcutHintVisible(bool visible) {
    shortcutHint_ = visible;
    update();
}

QSize TopBarSearchBox::sizeHint() const {
    return {maximumBoxWidth, boxHeight};
}

void TopBarSearchBox::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the 1 px border on pixel centres, so it stays sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, theme.input.fill);
    painter.setPen(QPen(theme.input.border, 1));
    painter.drawPath(shape);
    paintInk(painter, shape, theme.colors.onSurface);

    const QRectF glyph(padding, (height() - glyphSize) / 2.0, glyphSize, glyphSize);
    MaterialIcons::paint(painter, glyph, QStringLiteral("search"), glyphSize, theme.input.hint);

    double textRight = width() - padding;
    if (shortcutHint_) {
        QFont hintFont = theme.font(TextRole::labelSmall);
        hintFont.setWeight(QFont::DemiBold);
        const double hintWidth = QFontMetricsF(hintFont).horizontalAdvance(shortcutHintText()) + 12;
        // With a hint text 20 wide in a 220 wide box, hintWidth is 32 and the chip runs from 180
        // to 212, 8 from the box's edge; the placeholder must then end at 172.
        const QRectF chip(width() - padding + 4 - hintWidth, (height() - 22) / 2.0, hintWidth, 22);
        painter.setPen(QPen(theme.input.border, 1));
        painter.setBrush(theme.colors.surface);
        painter.drawRoundedRect(chip, 6, 6);
        painter.setFont(hintFont);
        painter.setPen(theme.mutedText());
        painter.drawText(chip, Qt::AlignCenter, shortcutHintText());
        textRight = chip.left() - 8;
    }

    const QFont textFont = theme.font(TextRole::bodyMedium);
    // Begins 8 after the glyph, at 38; a placeholder too long for the area is cut with an ellipsis
    // instead of running under the chip.
    const QRectF textArea(glyph.right() + 8, 0, textRight - glyph.right() - 8, height());
    painter.setFont(textFont);
    painter.setPen(theme.input.hint);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(textFont).elidedText(placeholderText(), Qt::ElideRight, textArea.width()));
}

} // namespace morvik
