/*
 * A push button with a themed icon whose colours depend on its kind. The constructor sets what
 * stays fixed and then calls `applyTheme`, which runs again on each theme change to pick the
 * foreground, restyle a tonal button and redraw the icon.
 */
#include "app/core/presentation/widgets/icon_push_button.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/theme_palette.h"

namespace morvik {

namespace {

// Alpha is written from 0 to 255 like the other channels, so opaque red gives "rgba(255, 0, 0,
// 255)".
QString css(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

IconPushButton::IconPushButton(ButtonKind kind, const QString& icon, const QString& label,
                               std::function<void()> onPressed, QWidget* parent)
    : QPushButton(label, parent), kind_(kind), iconName_(icon) {
    if (kind_ == ButtonKind::filled) setProperty("buttonStyle", QStringLiteral("filled"));
    if (kind_ == ButtonKind::text) setProperty("buttonStyle", QStringLiteral("text"));
    setIconSize(QSize(glyphSize, glyphSize));
    setCursor(Qt::PointingHandCursor);
    // The lambda takes no argument, which drops the checked flag that `clicked` carries.
    if (onPressed) connect(this, &QPushButton::clicked, this, [action = std::move(onPressed)] { action(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &IconPushButton::applyTheme);
    // The signal reports only later changes, so the first look is applied here, once the kind and
    // icon name are set.
    applyTheme();
}

void IconPushButton::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    // The outlined colour is the starting value, kept unless one of the checks below replaces it.
    QColor foreground = theme.outlinedButton.foreground;
    if (kind_ == ButtonKind::filled) foreground = theme.filledButton.foreground;
    if (kind_ == ButtonKind::text) foreground = theme.textButton.foreground;
    if (kind_ == ButtonKind::tonal) {
        // The style sheet has no tonal kind: the secondary container over the outlined button's shape.
        foreground = theme.colors.onSecondaryContainer;
        setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; }"
                                     "QPushButton:hover { background: %3; }")
                          .arg(css(theme.colors.secondaryContainer), css(foreground),
                               css(lerpColor(theme.colors.secondaryContainer, foreground, 0.08))));
    }
    // The icon is made with its colours given, so a new theme needs a new icon; without a name the
    // button shows only its label.
    if (!iconName_.isEmpty())
        setIcon(MaterialIcons::icon(iconName_, glyphSize, foreground, withOpacity(theme.colors.onSurface, 0.38)));
}

} // namespace morvik
