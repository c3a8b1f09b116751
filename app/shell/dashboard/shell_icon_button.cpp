/*
 * Draws a round button around a single glyph, with taps and ink handled by the TappableSurface
 * base. The icon, tone and sizes can be changed after construction, and their setters ask for a
 * repaint. Colours are read from the active theme while painting, so a theme change needs no more
 * than that either.
 */
#include "app/shell/dashboard/shell_icon_button.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace morvik {

ShellIconButton::ShellIconButton(const QString& icon, const QString& tooltip, std::function<void()> onTap,
                                 QWidget* parent)
    : TappableSurface(parent), icon_(icon) {
    setFixedSize(defaultSize, defaultSize);
    setTooltipText(tooltip);
    setOnTap(std::move(onTap));
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void ShellIconButton::setIconName(const QString& icon) {
    icon_ = icon;
    update();
}

void ShellIconButton::setTooltipText(const QString& tooltip) {
    setToolTip(tooltip);
    // The button draws no text, so its accessible name has to be set separately.
    setAccessibleName(tooltip);
}

void ShellIconButton::setTone(Tone tone) {
    tone_ = tone;
    update();
}

// The glyph does not scale with the side, so both are given together, such as 28 and 20 for the
// collapsed sidebar's toggle.
void ShellIconButton::setSizes(int side, int glyph) {
    setFixedSize(side, side);
    glyph_ = glyph;
    update();
}

QColor ShellIconButton::iconColor(const AppThemeData& theme) const {
    return tone_ == Tone::appBar ? theme.appBar.icon : theme.mutedText();
}

void ShellIconButton::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    const QColor color = iconColor(theme);
    // The ink is painted before the glyph so that it lies beneath it, and both take the same
    // colour.
    paintInk(painter, circle, color);
    MaterialIcons::paint(painter, rect(), icon_, glyph_, color);
}

} // namespace morvik
