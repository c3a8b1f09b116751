/*
 * Shows a user's initials on a round background. The text is worked out once at construction,
 * while the colours are set again each time the theme reports a change.
 */
#include "app/features/users/presentation/widgets/user_avatar.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/users/domain/managed_user.h"

namespace morvik {

UserAvatar::UserAvatar(const ManagedUser& user, QWidget* parent) : QLabel(initialsOf(user), parent) {
    setObjectName(QStringLiteral("userAvatar"));
    setFixedSize(2 * radius, 2 * radius);
    setAlignment(Qt::AlignCenter);
    QFont initialsFont = font();
    initialsFont.setPixelSize(16);
    initialsFont.setWeight(QFont::DemiBold);
    setFont(initialsFont);
    applyTheme();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &UserAvatar::applyTheme);
}

// Ann Lee gives "AL", and a last name alone gives just "L", since left(1) of an empty string is
// empty. The e-mail counts only when both names are empty.
QString UserAvatar::initialsOf(const ManagedUser& user) {
    const QString initials = user.firstName.left(1) + user.lastName.left(1);
    if (!initials.isEmpty()) return initials.toUpper();
    if (!user.email.isEmpty()) return user.email.left(1).toUpper();
    return QStringLiteral("U");
}

// The label is a square of 40 pixels, twice the radius, so a corner radius of 20 turns it into a
// circle; the two must change together.
void UserAvatar::applyTheme() {
    const ColorScheme& colors = ActiveTheme::data().colors;
    setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: %3px;")
            .arg(colors.primaryContainer.name(QColor::HexArgb), colors.onPrimaryContainer.name(QColor::HexArgb))
            .arg(radius));
}

} // namespace morvik
