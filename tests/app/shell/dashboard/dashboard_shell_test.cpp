#include "app/shell/dashboard/dashboard_shell.h"

#include "app/shell/dashboard/app_sidebar.h"
#include "app/shell/dashboard/app_top_bar.h"
#include "app/shell/dashboard/navigation_drawer.h"
#include "app/shell/dashboard/nav_item_tile.h"
#include "app/shell/dashboard/shell_icon_button.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/theme/theme_test_support.h"
#include "shell_test_support.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace morvik {
namespace {

using testing::ShellEnvironment;
using testing::userWithRole;

TEST(DashboardShell, From768TheSidebarStandsBesideTheTopBarAndPage) {
    ShellEnvironment env(userWithRole(UserRole::principal));
    auto* page = new QLabel(QStringLiteral("page"));
    DashboardShell shell(env.container(), page);
    shell.resize(768, 700);
    shell.show();
    EXPECT_FALSE(shell.isNarrowLayout());
    EXPECT_TRUE(shell.sidebar()->isVisible());
    EXPECT_EQ(shell.sidebar()->geometry(), QRect(0, 0, AppSidebar::expandedWidth, 700));
    EXPECT_FALSE(shell.topBar()->menuButton()->isVisible());
    EXPECT_EQ(shell.topBar()->geometry(),
              QRect(AppSidebar::expandedWidth, 0, 768 - AppSidebar::expandedWidth, AppTopBar::barHeight));
    EXPECT_EQ(page->geometry().top(), AppTopBar::barHeight);
    shell.openDrawer();
    EXPECT_FALSE(shell.drawer()->isOpen()) << "the wide layout has no drawer";
}

TEST(DashboardShell, Below768TheMenuButtonOpensTheSidebarInADrawer) {
    testing::ScopedAnimations off(false);
    ShellEnvironment env(userWithRole(UserRole::principal));
    auto* page = new QLabel(QStringLiteral("page"));
    DashboardShell shell(env.container(), page);
    shell.resize(767, 700);
    shell.show();
    EXPECT_TRUE(shell.isNarrowLayout());
    EXPECT_FALSE(shell.sidebar()->isVisible());
    EXPECT_EQ(shell.topBar()->geometry(), QRect(0, 0, 767, AppTopBar::barHeight));
    EXPECT_EQ(page->geometry().width(), 767);
    ShellIconButton& menu = *shell.topBar()->menuButton();
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.toolTip(), QStringLiteral("Open menu"));

    QTest::mouseClick(&menu, Qt::LeftButton);
    ASSERT_TRUE(shell.drawer()->isOpen());
    EXPECT_TRUE(shell.sidebar()->isVisible());
    EXPECT_EQ(shell.drawer()->panelGeometry(), QRect(0, 0, DashboardShell::drawerWidth, 700));
    EXPECT_EQ(shell.sidebar()->geometry(), QRect(0, 0, AppSidebar::expandedWidth, 700));
    QTest::mouseClick(shell.drawer(), Qt::LeftButton, {}, QPoint(600, 300));
    EXPECT_FALSE(shell.drawer()->isOpen()) << "a tap on the scrim closes the drawer";

    QTest::mouseClick(&menu, Qt::LeftButton);
    QTest::mouseClick(shell.drawer(), Qt::LeftButton, {}, QPoint(DashboardShell::drawerWidth - 4, 300));
    EXPECT_TRUE(shell.drawer()->isOpen()) << "a tap on the panel itself does not";
    QTest::keyClick(shell.drawer(), Qt::Key_Escape);
    EXPECT_FALSE(shell.drawer()->isOpen());

    shell.resize(1024, 700);
    EXPECT_FALSE(shell.isNarrowLayout());
    EXPECT_TRUE(shell.sidebar()->isVisible());
    EXPECT_FALSE(menu.isVisible());
}

TEST(DashboardShell, TheTopBarTitleFollowsTheRoutersLocation) {
    ShellEnvironment env(userWithRole(UserRole::superAdmin), QStringLiteral("/dashboard/super-admin/tenants"));
    DashboardShell shell(env.container(), new QLabel);
    EXPECT_EQ(shell.topBar()->title(), QStringLiteral("Platform Overview"));
    QStringList selected;
    for (const NavItemTile* tile : shell.sidebar()->tiles()) {
        if (tile->isSelected()) selected << tile->destination().label;
    }
    EXPECT_TRUE(selected.isEmpty());
}

TEST(DashboardShell, EveryFramePageOfTheRouteTreeIsWrappedInTheShell) {
    testing::ScopedAnimations off(false);
    ShellEnvironment env(userWithRole(UserRole::teacher), QStringLiteral("/dashboard/teacher/attendance"));
    RouterPageStack stack(env.container().read(appRouterProvider));
    stack.resize(1280, 800);
    stack.show();
    auto* shell = qobject_cast<DashboardShell*>(stack.currentPage());
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->page()->objectName(), QStringLiteral("/dashboard/teacher/attendance"));
    EXPECT_EQ(shell->topBar()->title(), QStringLiteral("Dashboard"));

    NavItemTile* homework = nullptr;
    for (NavItemTile* tile : shell->sidebar()->tiles()) {
        if (tile->destination().label == QStringLiteral("Assignments")) homework = tile;
    }
    ASSERT_NE(homework, nullptr);
    QTest::mouseClick(homework, Qt::LeftButton);
    testing::drainEvents();
    shell = qobject_cast<DashboardShell*>(stack.currentPage());
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->page()->objectName(), QStringLiteral("/dashboard/teacher/assignments"));

    env.router().go(QStringLiteral("/login"));
    EXPECT_EQ(qobject_cast<DashboardShell*>(stack.currentPage()), nullptr) << "pages outside the frame stand alone";
}

} // namespace
} // namespace morvik

namespace morvik {
namespace {

// Through the router's page stack the frame stays while its pages change: the sidebar keeps its filter,
// and the title and selected destination follow the location.
TEST(DashboardShell, StaysAcrossNavigationsAndFollowsTheLocation) {
    testing::ShellEnvironment env(testing::userWithRole(UserRole::principal), QStringLiteral("/dashboard/library"));
    RouterPageStack stack(env.container().read(appRouterProvider));
    auto* shell = dynamic_cast<DashboardShell*>(stack.currentPage());
    ASSERT_NE(shell, nullptr);
    shell->sidebar()->filterField()->setText(QStringLiteral("a"));

    env.router().go(QStringLiteral("/dashboard/attendance"));

    EXPECT_EQ(stack.currentPage(), shell);
    EXPECT_EQ(shell->sidebar()->filterText(), QStringLiteral("a"));
    EXPECT_EQ(shell->topBar()->title(), QStringLiteral("Attendance"));
    QStringList selected;
    for (NavItemTile* tile : shell->sidebar()->tiles())
        if (tile->isSelected()) selected << tile->destination().label;
    EXPECT_EQ(selected, QStringList{QStringLiteral("Attendance")});
    auto* page = qobject_cast<QLabel*>(shell->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), QStringLiteral("/dashboard/attendance"));
}

// A tapped destination keeps the list where it was and the focus on itself, also when the list is
// taller than the sidebar's viewport and the tap lands in its middle.
TEST(DashboardShell, ATappedDestinationKeepsTheListsScrollAndTheFocus) {
    testing::ScopedAnimations off(false);
    testing::ShellEnvironment env(testing::userWithRole(UserRole::principal), QStringLiteral("/dashboard/library"));
    RouterPageStack stack(env.container().read(appRouterProvider));
    stack.resize(1024, 420);
    stack.show();
    QApplication::setActiveWindow(&stack);
    testing::drainEvents(); // laid out
    auto* shell = qobject_cast<DashboardShell*>(stack.currentPage());
    ASSERT_NE(shell, nullptr);
    auto* scroll = shell->sidebar()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar& bar = *scroll->verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the list must be taller than its viewport";
    bar.setValue(bar.maximum() / 2);
    const int scrolled = bar.value();

    NavItemTile* tapped = nullptr;
    for (NavItemTile* tile : shell->sidebar()->tiles()) {
        const QRect inViewport(tile->mapTo(scroll->viewport(), QPoint(0, 0)), tile->size());
        if (!tapped && scroll->viewport()->rect().contains(inViewport) && !tile->isSelected()) tapped = tile;
    }
    ASSERT_NE(tapped, nullptr);
    const QString route = tapped->destination().route;
    QTest::mouseClick(tapped, Qt::LeftButton);
    testing::drainEvents();

    EXPECT_EQ(env.location(), route);
    EXPECT_EQ(stack.currentPage(), shell);
    EXPECT_EQ(bar.value(), scrolled);
    EXPECT_EQ(QApplication::focusWidget(), tapped);
    EXPECT_NE(QApplication::focusWidget(), shell->sidebar()->filterField());
    EXPECT_TRUE(tapped->isSelected());
    EXPECT_TRUE(shell->sidebar()->tiles().contains(tapped));
}

} // namespace
} // namespace morvik
