#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace morvik {

class ElidedTextLabel;
class InitialsAvatar;
class ShellIconButton;
struct AppUser;

// The expanded sidebar's foot: the user's initials, full name and role, and the sign-out button. Without
// a user it reads "??" and "User".
class UserProfileTile final : public QWidget {
    Q_OBJECT

public:
    UserProfileTile(const std::optional<AppUser>& user, std::function<void()> onSignOut, QWidget* parent = nullptr);

    QString initials() const;
    QString displayName() const;
    QString roleLabel() const;
    ShellIconButton* signOutButton() const { return signOut_; }

private:
    void applyTheme();

    InitialsAvatar* avatar_;
    ElidedTextLabel* name_;
    ElidedTextLabel* role_;
    ShellIconButton* signOut_;
};

} // namespace morvik
