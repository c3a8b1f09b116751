/*
 * Checks the tray plugin at its two edges: the refusal to show an icon on a desktop without a
 * tray, and the path of a choice from a menu action to a registered listener. The second test
 * triggers the menu's actions directly, so it needs no visible icon.
 */
#include "system_tray/qt_system_tray_plugin.h"

#include "support/temporary_folder.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

#include <gtest/gtest.h>

namespace morvik {
namespace {

class RecordingTrayListener final : public TrayListener {
public:
    void onTrayMenuItemClick(const TrayMenuItem& item) override { chosen.push_back(item); }
    std::vector<TrayMenuItem> chosen;
};

TEST(QtSystemTrayPlugin, RefusesTheIconWhereTheDesktopHasNoTray) {
    // The refusal can be seen only where the desktop has no tray, so elsewhere the test is
    // skipped, not passed.
    if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a system tray";
    QtSystemTrayPlugin plugin(QStringLiteral(MORVIK_SOURCE_DIR "/assets"));

    const auto shown = plugin.setIcon(QStringLiteral("assets/branding/logos/app_logo.png"));

    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error().code(), errorCodes::unavailable);
    EXPECT_FALSE(plugin.isIconShown());
    EXPECT_FALSE(plugin.setToolTip(QStringLiteral("Morvik School ERP"))) << "no icon to carry it";
}

TEST(QtSystemTrayPlugin, MenuHoldsTheItemsInOrderAndAChoiceReachesTheListeners) {
    QtSystemTrayPlugin plugin(QStringLiteral(MORVIK_SOURCE_DIR "/assets"));
    RecordingTrayListener listener;
    ASSERT_TRUE(plugin.addListener(&listener));
    // Kept in a variable so the item that reaches the listener can be compared with it as a whole.
    const TrayMenuItem backup{"tray.backup", "Backup Now", true, false};
    ASSERT_TRUE(plugin.setContextMenu({{"tray.show", "Show Morvik ERP", true, false},
                                       TrayMenuItem::separatorItem(),
                                       backup,
                                       {"tray.quit", "Quit", false, false}}));

    const QList<QAction*> actions = plugin.contextMenu()->actions();
    // The separator takes an action of its own, so index 2 is the backup item.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "Show Morvik ERP");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[3]->isEnabled());

    actions[2]->trigger();
    ASSERT_EQ(listener.chosen.size(), 1u);
    EXPECT_EQ(listener.chosen[0], backup);

    ASSERT_TRUE(plugin.removeListener(&listener));
    // Same trigger, but the count must stay at 1 now.
    actions[2]->trigger();
    EXPECT_EQ(listener.chosen.size(), 1u);
}

} // namespace
} // namespace morvik
