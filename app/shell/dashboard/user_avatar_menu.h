#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QMenu;

namespace morvik {

class InitialsAvatar;

struct UserAvatarMenuOptions {
    QString initials{};
    QString displayName{};
    QString roleLabel{};
    std::function<void()> onSignOut{};
    std::function<void()> onSettings{};
};

// The account menu of the top bar: the user's initials in a gold-ringed avatar that opens, just below
// it, a heading with the name and role, then "Settings" and "Sign Out".
class UserAvatarMenu final : public QWidget {
    Q_OBJECT

public:
    static constexpr int avatarSize = 40;
    static constexpr int menuOffset = 48; // from the avatar's top edge to the menu's
    static constexpr const char* settingsValue = "profile";
    static constexpr const char* signOutValue = "out";

    explicit UserAvatarMenu(UserAvatarMenuOptions options, QWidget* parent = nullptr);

    void setUser(const QString& initials, const QString& displayName, const QString& roleLabel);
    const QString& initials() const;
    // Opens the menu below the avatar.
    void open();
    QMenu* menu() const { return menu_; }

private:
    void choose(const QString& value);

    UserAvatarMenuOptions options_;
    InitialsAvatar* avatar_;
    QMenu* menu_;
    QWidget* heading_;
};

} // namespace morvik
