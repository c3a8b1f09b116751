#include "app/shell/dashboard/app_top_bar.h"

#include "app/shell/dashboard/notification_bell.h"
#include "app/shell/dashboard/shell_icon_button.h"
#include "app/shell/dashboard/top_bar_search_box.h"
#include "app/shell/dashboard/user_avatar_menu.h"
#include "app/core/theme/appearance_providers.h"
#include "app/features/communication/presentation/notification_providers.h"
#include "shell_test_support.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <ostream>

namespace morvik {
namespace {

using testing::ShellEnvironment;
using testing::userWithRole;

// A window of the given width with the bar across it.
struct BarWindow {
    QWidget window;
    AppTopBar* bar;

    BarWindow(ProviderContainer& container, int width) {
        bar = new AppTopBar(container, {.title = QStringLiteral("Library")}, &window);
        window.resize(width, 400);
        bar->setGeometry(0, 0, width, AppTopBar::barHeight);
        window.show();
    }
};

struct AppTopBarSearchCase {
    int windowWidth;
    bool box;
    bool shortcutHint;
    friend void PrintTo(const AppTopBarSearchCase& c, std::ostream* out) { *out << c.windowWidth << " px"; }
};

class TopBarSearchByWidth : public ::testing::TestWithParam<AppTopBarSearchCase> {};

TEST_P(TopBarSearchByWidth, ShowsTheIconTheBoxOrTheBoxWithItsHint) {
    ShellEnvironment env(userWithRole(UserRole::principal));
    BarWindow shown(env.container(), GetParam().windowWidth);
    AppTopBar& bar = *shown.bar;
    EXPECT_EQ(bar.searchButton()->isVisible(), !GetParam().box);
    EXPECT_EQ(bar.searchBox()->isVisible(), GetParam().box);
    if (GetParam().box) {
        EXPECT_EQ(bar.searchBox()->height(), TopBarSearchBox::boxHeight);
        EXPECT_GE(bar.searchBox()->width(), TopBarSearchBox::minimumBoxWidth);
        EXPECT_LE(bar.searchBox()->width(), TopBarSearchBox::maximumBoxWidth);
        EXPECT_EQ(bar.searchBox()->isShortcutHintVisible(), GetParam().shortcutHint);
        QTest::mouseClick(bar.searchBox(), Qt::LeftButton);
    } else {
        EXPECT_EQ(bar.searchButton()->toolTip(), QStringLiteral("Global Search"));
        QTest::mouseClick(bar.searchButton(), Qt::LeftButton);
    }
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/search"));
}

INSTANTIATE_TEST_SUITE_P(Widths, TopBarSearchByWidth,
                         ::testing::Values(AppTopBarSearchCase{899, false, false},
                                           AppTopBarSearchCase{900, true, false},
                                           AppTopBarSearchCase{1099, true, false},
                                           AppTopBarSearchCase{1100, true, true}));

TEST(AppTopBar, TheSearchFollowsTheWindowAsItResizes) {
    ShellEnvironment env(userWithRole(UserRole::principal));
    BarWindow shown(env.container(), 1280);
    EXPECT_TRUE(shown.bar->searchBox()->isShortcutHintVisible());
    shown.window.resize(899, 400);
    shown.bar->setGeometry(0, 0, 899, AppTopBar::barHeight);
    EXPECT_TRUE(shown.bar->searchButton()->isVisible());
    EXPECT_FALSE(shown.bar->searchBox()->isVisible());
}

struct BadgeCase {
    int unread;
    const char* badge;
    friend void PrintTo(const BadgeCase& c, std::ostream* out) { *out << c.unread << " unread"; }
};

class NotificationBadge : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(NotificationBadge, ShowsTheCountUpToNineThenNinePlus) {
    ShellEnvironment env(userWithRole(UserRole::teacher));
    for (int i = 0; i < GetParam().unread; ++i) {
        ASSERT_TRUE(env.documents()
                        .collection(QStringLiteral("notifications"))
                        .add({{QStringLiteral("userId"), QStringLiteral("u-teacher")},
                              {QStringLiteral("isRead"), false},
                              {QStringLiteral("isArchived"), false}}));
    }
    BarWindow shown(env.container(), 1280);
    NotificationBell& bell = *shown.bar->bell();
    EXPECT_EQ(bell.badgeText(), QString()) << "no badge while the count is loading";
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return !env.container().read(notificationsStreamProvider).isLoading(); }));
    EXPECT_EQ(bell.badgeText().toStdString(), GetParam().badge);
    EXPECT_EQ(bell.toolTip(), QStringLiteral("Notifications"));
}

INSTANTIATE_TEST_SUITE_P(Counts, NotificationBadge,
                         ::testing::Values(BadgeCase{0, ""}, BadgeCase{1, "1"}, BadgeCase{9, "9"}, BadgeCase{10, "9+"},
                                           BadgeCase{57, "9+"}));

TEST(AppTopBar, MessagesAndTheBellOpenTheirPages) {
    ShellEnvironment env(userWithRole(UserRole::teacher));
    BarWindow shown(env.container(), 1280);
    EXPECT_EQ(shown.bar->messagesButton()->toolTip(), QStringLiteral("Messages"));
    QTest::mouseClick(shown.bar->messagesButton(), Qt::LeftButton);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/chat"));
    QTest::mouseClick(shown.bar->bell(), Qt::LeftButton);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/notifications"));
}

TEST(AppTopBar, TheThemeSwitchShowsTheOtherModeAndToggles) {
    ShellEnvironment env(userWithRole(UserRole::teacher));
    BarWindow shown(env.container(), 1280);
    ShellIconButton& theme = *shown.bar->themeButton();
    EXPECT_EQ(theme.iconName(), QStringLiteral("light_mode")) << "the first start is dark";
    EXPECT_EQ(theme.toolTip(), QStringLiteral("Light mode"));
    QTest::mouseClick(&theme, Qt::LeftButton);
    EXPECT_EQ(env.container().read(themeModeProvider), ThemeMode::light);
    EXPECT_EQ(theme.iconName(), QStringLiteral("dark_mode"));
    EXPECT_EQ(theme.toolTip(), QStringLiteral("Dark mode"));
    env.container().notifier(appearanceControllerProvider).setThemeMode(ThemeMode::system);
    EXPECT_EQ(theme.toolTip(), QStringLiteral("Dark mode")) << "system is not dark";
}

TEST(AppTopBar, OnlyTheSuperAdministratorSeesTheAppearanceButton) {
    for (UserRole role : allUserRoles()) {
        ShellEnvironment env(userWithRole(role));
        BarWindow shown(env.container(), 1280);
        EXPECT_EQ(shown.bar->appearanceButton()->isVisible(), role == UserRole::superAdmin)
            << userRoleName(role).toStdString();
        if (role != UserRole::superAdmin) continue;
        EXPECT_EQ(shown.bar->appearanceButton()->toolTip(), QStringLiteral("Appearance"));
        QTest::mouseClick(shown.bar->appearanceButton(), Qt::LeftButton);
        EXPECT_EQ(env.location(), QStringLiteral("/dashboard/settings/appearance"));
    }
}

TEST(AppTopBar, TheBackButtonShowsOffTheRootsAndGoesUp) {
    ShellEnvironment env(userWithRole(UserRole::librarian), QStringLiteral("/dashboard/library"));
    {
        BarWindow root(env.container(), 1280);
        EXPECT_FALSE(root.bar->backButton()->isVisible());
    }
    env.router().go(QStringLiteral("/dashboard/library/books"));
    BarWindow page(env.container(), 1280);
    ASSERT_TRUE(page.bar->backButton()->isVisible());
    EXPECT_EQ(page.bar->backButton()->toolTip(), QStringLiteral("Back"));
    QTest::mouseClick(page.bar->backButton(), Qt::LeftButton);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/library"));
}

QAction* entry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

TEST(AppTopBar, SignOutFromTheAccountMenuReachesTheAuthNotifier) {
    ShellEnvironment env(userWithRole(UserRole::accountant));
    BarWindow shown(env.container(), 1280);
    UserAvatarMenu& account = *shown.bar->accountMenu();
    EXPECT_EQ(account.initials(), QStringLiteral("AR"));
    auto* avatar = account.findChild<QWidget*>();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->toolTip(), QStringLiteral("Account menu"));

    QTest::mouseClick(avatar, Qt::LeftButton);
    QMenu& menu = *account.menu();
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos().y(), avatar->mapToGlobal(QPoint(0, UserAvatarMenu::menuOffset)).y());
    EXPECT_EQ(menu.findChild<QLabel*>(QStringLiteral("accountName"))->text(), QStringLiteral("Asha Rao"));
    EXPECT_EQ(menu.findChild<QLabel*>(QStringLiteral("accountRole"))->text(), QStringLiteral("Accountant"));
    EXPECT_FALSE(menu.actions().front()->isEnabled()) << "the heading is not an entry to choose";
    QAction* signOut = entry(menu, QStringLiteral("Sign Out"));
    ASSERT_NE(signOut, nullptr);
    EXPECT_EQ(signOut->data().toString(), QStringLiteral("out"));
    EXPECT_EQ(entry(menu, QStringLiteral("Settings"))->data().toString(), QStringLiteral("profile"));

    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(signOut).center());
    EXPECT_EQ(env.auth().state(), AuthState::unauthenticated());
    EXPECT_EQ(env.auth().sessionSource(), AuthSessionSource::loggedOut);
    EXPECT_EQ(env.repository().signOuts, 1);
    EXPECT_EQ(account.initials(), QStringLiteral("??"));
    EXPECT_EQ(menu.findChild<QLabel*>(QStringLiteral("accountName"))->text(), QStringLiteral("User"));
    EXPECT_EQ(menu.findChild<QLabel*>(QStringLiteral("accountRole"))->text(), QString());
}

TEST(AppTopBar, SettingsFromTheAccountMenuOpensTheSettings) {
    ShellEnvironment env(userWithRole(UserRole::parent));
    BarWindow shown(env.container(), 1280);
    QMenu& menu = *shown.bar->accountMenu()->menu();
    shown.bar->accountMenu()->open();
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(entry(menu, QStringLiteral("Settings"))).center());
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/settings"));
    EXPECT_TRUE(env.auth().state().isAuthenticated());
}

} // namespace
} // namespace morvik
