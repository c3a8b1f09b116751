/*
 * A push button whose icon is rendered from the current theme's colours and made again whenever
 * the theme changes.
 */
#include "app/core/presentation/filled_icon_button.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/theme_palette.h"

namespace morvik {

FilledIconButton::FilledIconButton(const QString& icon, const QString& label, std::function<void()> onPressed,
                                   QWidget* parent)
    : QPushButton(label, parent), iconName_(icon) {
    setProperty("buttonStyle", QStringLiteral("filled"));
    setIconSize(QSize(glyphSize, glyphSize));
    // The emptiness test must come before the callback is moved into the connection below.
    setEnabled(static_cast<bool>(onPressed));
    if (onPressed) {
        setCursor(Qt::PointingHandCursor);
        // The click signal's checked flag is dropped, as the action takes no arguments.
        connect(this, &QPushButton::clicked, this, [action = std::move(onPressed)] { action(); });
    }
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &FilledIconButton::applyTheme);
    applyTheme();
}

void FilledIconButton::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    // The colours are passed in when the icon is made, so a theme change needs a new icon.
    setIcon(MaterialIcons::icon(iconName_, glyphSize, theme.filledButton.foreground,
                                withOpacity(theme.colors.onSurface, 0.38)));
}

} // namespace morvik
