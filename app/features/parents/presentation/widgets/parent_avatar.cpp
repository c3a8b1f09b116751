/*
 * Draws the family icon on a coloured circle, using one label with a style sheet and a pixmap.
 * Colours are read from the active theme when it is built, so a later theme change needs a new
 * avatar.
 */
#include "app/features/parents/presentation/widgets/parent_avatar.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"

#include <QtWidgets/QLabel>

namespace morvik {

QWidget* parentAvatar(int radius, int iconSize, QWidget* parent) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* avatar = new QLabel(parent);
    avatar->setObjectName(QStringLiteral("parentAvatar"));
    avatar->setAccessibleName(QStringLiteral("family_restroom"));
    avatar->setFixedSize(2 * radius, 2 * radius);
    avatar->setAlignment(Qt::AlignCenter);
    // The corner radius is half the side, which turns the square into a circle: radius 20 gives a
    // label of 40 by 40.
    avatar->setStyleSheet(QStringLiteral("QLabel#parentAvatar { background: %1; border-radius: %2px; }")
                              .arg(colors.primaryContainer.name(QColor::HexArgb))
                              .arg(radius));
    // The pixel ratio lets the icon be rendered for the screen's density.
    avatar->setPixmap(MaterialIcons::pixmap(QStringLiteral("family_restroom"), iconSize, colors.onPrimaryContainer,
                                            avatar->devicePixelRatioF()));
    return avatar;
}

} // namespace morvik
