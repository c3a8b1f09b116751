/*
 * Stacks the logo tile and two centred labels for the narrow sign-in page. The labels are created
 * empty of style and get their fonts and colours from applyTheme(), once at construction and again
 * whenever the active theme changes.
 */
#include "app/features/auth/presentation/login_mobile_header.h"

#include "app/core/presentation/app_logo_tile.h"
#include "app/core/presentation/label_style.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

LoginMobileHeader::LoginMobileHeader(QWidget* parent)
    : QWidget(parent), heading_(new QLabel(QStringLiteral("Welcome Back"), this)),
      subtitle_(new QLabel(QStringLiteral("Sign in to MORVIK SCHOOL ERP"), this)) {
    setObjectName(QStringLiteral("loginMobileHeader"));
    heading_->setAlignment(Qt::AlignCenter);
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The tile receives its gold here once; applyTheme() leaves it alone, so a change of theme
    // restyles just the labels.
    column->addWidget(new AppLogoTile(logoSize, 16, AppTheme::gold(), this), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(heading_);
    column->addSpacing(6);
    column->addWidget(subtitle_);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &LoginMobileHeader::applyTheme);
    applyTheme();
}

// Needs both labels to exist, which the initialiser list ensures before the constructor body
// connects the signal and makes the first call.
void LoginMobileHeader::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    QFont headingFont = theme.font(TextRole::headlineSmall);
    headingFont.setWeight(QFont::Bold);
    applyLabelStyle(*heading_, headingFont, theme.textColor);
    applyLabelStyle(*subtitle_, theme.font(TextRole::bodyMedium), theme.mutedText());
}

} // namespace morvik
