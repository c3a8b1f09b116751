/*
 * Shows a centred access-denied column and sends the user back to a page they may open. The
 * constructor builds the layout once and ends with applyTheme, which runs again on each theme
 * change. goBackHome reads the sign-in state at the click, so the target fits whoever is signed in
 * then.
 */
#include "app/features/auth/presentation/unauthorized_screen.h"

#include "app/core/presentation/centred_row.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/auth/presentation/auth_notifier.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// The labels start without a parent because the content widget does not exist yet; setParent below
// hands them over. The container is held by reference and must outlive the page.
UnauthorizedScreen::UnauthorizedScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), heading_(new QLabel(QStringLiteral("Access Denied"))),
      message_(new QLabel(QStringLiteral("You do not have the required permissions to view this page. If you "
                                         "believe this is a mistake, please contact your administrator."))) {
    setObjectName(QStringLiteral("unauthorizedScreen"));
    setAutoFillBackground(true);
    auto* content = new QWidget(this);
    // The limit sits on the inner widget, so the page still fills its window. With margins of 24
    // on both sides, the text wraps at 400 - 48 = 352 pixels at most.
    content->setMaximumWidth(maxContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    auto* shield = new QLabel(content);
    // The shield's colour does not depend on the theme, so it is drawn once here and applyTheme
    // leaves it alone.
    shield->setPixmap(MaterialIcons::pixmap(QStringLiteral("gpp_bad"), shieldSize, shieldColor, devicePixelRatioF()));
    shield->setAlignment(Qt::AlignCenter);
    column->addWidget(shield);
    column->addSpacing(24);
    heading_->setParent(content);
    heading_->setAlignment(Qt::AlignCenter);
    column->addWidget(heading_);
    column->addSpacing(12);
    message_->setParent(content);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    column->addWidget(message_);
    column->addSpacing(32);
    auto* home =
        new MorvikPrimaryButton(QStringLiteral("Go Back Home"), {.onPressed = [this] { goBackHome(); }}, content);
    home->setObjectName(QStringLiteral("goBackHomeButton"));
    column->addWidget(home, 0, Qt::AlignHCenter);

    // Equal stretches above and below keep the column in the vertical middle.
    auto* centred = new QVBoxLayout(this);
    centred->addStretch(1);
    centred->addLayout(makeCentredRow(content));
    centred->addStretch(1);

    // With this page as the receiver, Qt drops the connection when the page is destroyed.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &UnauthorizedScreen::applyTheme);
    applyTheme();
}

void UnauthorizedScreen::goBackHome() {
    const AuthState auth = container_.read(authProvider);
    // Without a user there is no role to choose a home by, so the way back is the login page.
    const QString home = auth.user() ? AppRoutes::homeForRole(*auth.user()) : AppRoutes::login;
    container_.read(appRouterProvider)->go(home);
}

void UnauthorizedScreen::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    QFont headingFont = theme.font(TextRole::headlineSmall);
    headingFont.setWeight(QFont::Bold);
    applyLabelStyle(*heading_, headingFont, theme.textColor);
    applyLabelStyle(*message_, theme.font(TextRole::bodyMedium), theme.mutedText());
}

} // namespace morvik
