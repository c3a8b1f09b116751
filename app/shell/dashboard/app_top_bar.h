#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <functional>

class QHBoxLayout;

namespace morvik {

class AuthState;
class ElidedTextLabel;
class NotificationBell;
class OfflineDeskBadge;
class ShellIconButton;
class TopBarSearchBox;
class UserAvatarMenu;
enum class ThemeMode;

struct AppTopBarOptions {
    QString title;
    bool showMenuButton = false;
    std::function<void()> onMenu{};
};

// The frame's top bar, 68 high across the frame: the menu button (narrow layout), the back button,
// the page title, search, the offline badge, messages, the notification bell, the theme switch, the super
// administrator's appearance button and the account menu.
class AppTopBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 68;
    // By the window's width: the search box from 900, its keyboard hint from 1100.
    static constexpr int searchBoxFromWidth = 900;
    static constexpr int shortcutHintFromWidth = 1100;

    AppTopBar(ProviderContainer& container, AppTopBarOptions options, QWidget* parent = nullptr);

    void setShowMenuButton(bool show);
    // Shows the command palette's button, which runs `toggle`.
    void setCommandPaletteAction(std::function<void()> toggle);
    // The title of the router's location now, and the back button where there is a way back.
    void showLocation(const QString& title);
    QString title() const;

    ShellIconButton* menuButton() const { return menuButton_; }
    ShellIconButton* backButton() const { return backButton_; }
    ShellIconButton* searchButton() const { return searchButton_; }
    // Hidden until the desktop's palette is there.
    ShellIconButton* paletteButton() const { return paletteButton_; }
    TopBarSearchBox* searchBox() const { return searchBox_; }
    ShellIconButton* messagesButton() const { return messagesButton_; }
    NotificationBell* bell() const { return bell_; }
    ShellIconButton* themeButton() const { return themeButton_; }
    ShellIconButton* appearanceButton() const { return appearanceButton_; }
    UserAvatarMenu* accountMenu() const { return accountMenu_; }
    OfflineDeskBadge* offlineBadge() const { return offlineBadge_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void renderUser(const AuthState& auth);
    void renderThemeMode(ThemeMode mode);
    void fitSearchToWindow();
    void goBack();
    void applyTheme();

    ProviderContainer& container_;
    ConsumerScope scope_;
    ShellIconButton* menuButton_;
    ShellIconButton* backButton_;
    ElidedTextLabel* title_;
    ShellIconButton* searchButton_;
    TopBarSearchBox* searchBox_;
    ShellIconButton* paletteButton_;
    std::function<void()> togglePalette_;
    ShellIconButton* messagesButton_;
    NotificationBell* bell_;
    ShellIconButton* themeButton_;
    ShellIconButton* appearanceButton_;
    UserAvatarMenu* accountMenu_;
    OfflineDeskBadge* offlineBadge_;
};

} // namespace morvik
