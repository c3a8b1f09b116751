#include "app/core/theme/theme_palette.h"

#include "app/core/theme/app_theme_data.h"

#include <cmath>

namespace morvik {

QColor withOpacity(QColor color, double opacity) {
    color.setAlpha(static_cast<int>(std::lround(color.alpha() * opacity)));
    return color;
}

QColor laidOver(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

QPalette themePalette(const AppThemeData& theme) {
    const ColorScheme& c = theme.colors;
    QPalette palette;
    const auto all = [&palette](QPalette::ColorRole role, const QColor& color) {
        palette.setColor(QPalette::All, role, color);
    };
    all(QPalette::Window, theme.scaffoldBackground);
    all(QPalette::WindowText, theme.textColor);
    all(QPalette::Base, c.surface);
    all(QPalette::AlternateBase, c.surfaceContainerLow);
    all(QPalette::Text, theme.textColor);
    all(QPalette::Button, c.surfaceContainerHigh);
    all(QPalette::ButtonText, c.onSurface);
    all(QPalette::BrightText, c.error);
    all(QPalette::ToolTipBase, theme.snackBar.background);
    all(QPalette::ToolTipText, theme.snackBar.foreground);
    all(QPalette::PlaceholderText, theme.input.hint);
    all(QPalette::Highlight, c.primary);
    all(QPalette::HighlightedText, c.onPrimary);
    all(QPalette::Link, c.primary);
    all(QPalette::LinkVisited, c.secondary);
    // The bevel roles of the standard style, from the surface outwards.
    all(QPalette::Light, c.surface.lighter(theme.dark ? 130 : 100));
    all(QPalette::Midlight, c.surfaceContainerHigh);
    all(QPalette::Mid, c.outlineVariant);
    all(QPalette::Dark, theme.dark ? c.surfaceContainerLowest : c.outlineVariant.darker(120));
    all(QPalette::Shadow, c.shadow);

    // Disabled content is the text colour at 38 % on a 12 % wash, as the buttons show it. The wash is laid
    // over the surface here: the standard style fills a disabled box with the colour's own channels, so a
    // translucent wash would show as solid text colour and hide the text.
    const QColor disabledText = withOpacity(c.onSurface, 0.38);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    const QColor wash = laidOver(withOpacity(c.onSurface, 0.12), c.surface);
    palette.setColor(QPalette::Disabled, QPalette::Button, wash);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, wash);
    return palette;
}

} // namespace morvik
