/*
 * Lays out a row whose content is fixed when it is built: avatar, name over role, sign-out button.
 * The optional user is read only in the constructor, so another user needs a new tile. Later theme
 * changes go through applyTheme, which touches just the fonts and colours. The getters return what
 * the child widgets hold, so there is no second copy to keep in step.
 */
#include "app/shell/dashboard/user_profile_tile.h"

#include "app/core/presentation/elided_text_label.h"
#include "app/shell/dashboard/initials_avatar.h"
#include "app/shell/dashboard/shell_icon_button.h"
#include "app/core/theme/active_theme.h"
#include "app/core/session/app_user.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr int avatarSize = 36;
} // namespace

UserProfileTile::UserProfileTile(const std::optional<AppUser>& user, std::function<void()> onSignOut, QWidget* parent)
    : QWidget(parent), avatar_(new InitialsAvatar(avatarSize, false, this)),
      name_(new ElidedTextLabel(user ? user->fullName() : QStringLiteral("User"), 1, this)),
      role_(new ElidedTextLabel(user ? userRoleLabel(user->role) : QString(), 1, this)),
      signOut_(new ShellIconButton(QStringLiteral("logout"), QStringLiteral("Sign Out"), std::move(onSignOut), this)) {
    avatar_->setInitials(user ? user->initials() : QStringLiteral("??"));
    signOut_->setTone(ShellIconButton::Tone::muted);

    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    // The stretches above and below keep the two lines together in the middle of the row's height.
    text->addStretch();
    text->addWidget(name_);
    text->addWidget(role_);
    text->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 8, 12);
    row->setSpacing(10);
    row->addWidget(avatar_);
    // Stretch 1 gives the spare width to the texts alone, which keeps the button at the right end.
    row->addLayout(text, 1);
    row->addWidget(signOut_);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &UserProfileTile::applyTheme);
    // The signal reports changes only, so the first fonts and colours must be set here.
    applyTheme();
}

QString UserProfileTile::initials() const {
    return avatar_->initials();
}

QString UserProfileTile::displayName() const {
    return name_->text();
}

QString UserProfileTile::roleLabel() const {
    return role_->text();
}

void UserProfileTile::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    QFont nameFont = theme.font(TextRole::bodyMedium);
    nameFont.setWeight(QFont::DemiBold);
    name_->setTextFont(nameFont);
    name_->setColor(theme.textColor);
    role_->setTextFont(theme.font(TextRole::labelSmall));
    role_->setColor(theme.mutedText());
}

} // namespace morvik
