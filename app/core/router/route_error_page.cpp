/*
 * Builds the page for an unknown location: an icon, a heading, a line naming the path, and two
 * buttons. The buttons do not navigate themselves but pass a path to the callback given to the
 * constructor, so the caller decides how the move is made.
 */
#include "app/core/router/route_error_page.h"

#include "app/core/presentation/elided_text_label.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik {

RouteErrorPage::RouteErrorPage(const QString& path, Navigate go, QWidget* parent) : QWidget(parent) {
    // The theme is read here, during construction, for the icon colour and the heading font.
    const AppThemeData& theme = ActiveTheme::data();
    constexpr int iconSize = 48;

    auto* icon = new QLabel(this);
    // The pixel ratio is passed along so that the icon can be drawn for the screen's density.
    icon->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("route"), iconSize, theme.colors.onSurfaceVariant, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);

    auto* heading = new QLabel(QStringLiteral("Page not found"), this);
    heading->setFont(theme.font(TextRole::titleLarge));
    heading->setAlignment(Qt::AlignCenter);

    auto* line = new ElidedTextLabel(noScreenMatchesText(path), 3, this);
    line->setTextAlignment(Qt::AlignHCenter);

    auto* home = new QPushButton(QStringLiteral("Home"), this);
    home->setProperty("buttonStyle", QStringLiteral("filled"));
    auto* login = new QPushButton(QStringLiteral("Login"), this);
    // Home goes through the splash: signed in, the gate takes it on to the user's home.
    connect(home, &QPushButton::clicked, this, [go] { go(AppRoutes::splash); });
    // Each button holds its own copy of the callback, because the constructor's parameter is gone
    // by the time of a click.
    connect(login, &QPushButton::clicked, this, [go] { go(AppRoutes::login); });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(home);
    buttons->addWidget(login);
    buttons->addStretch();

    auto* column = new QVBoxLayout(this);
    // The stretches at both ends keep the content centred vertically, as those in the button row
    // do horizontally.
    column->addStretch();
    column->addWidget(icon);
    column->addWidget(heading);
    column->addWidget(line);
    column->addLayout(buttons);
    column->addStretch();
}

} // namespace morvik
