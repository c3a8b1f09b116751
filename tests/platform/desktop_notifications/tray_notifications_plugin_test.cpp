/*
 * Holds the plugin to Qt's own report of a system tray on the machine running the test.
 */
#include "desktop_notifications/tray_notifications_plugin.h"

#include <gtest/gtest.h>

#include <QtWidgets/QSystemTrayIcon>

#include <stdexcept>

namespace morvik {
namespace {

TEST(TrayNotificationsPlugin, AnswersFalseWithoutASystemTrayAndRefusesToShow) {
    TrayNotificationsPlugin plugin;
    QFuture<bool> answer = plugin.initialize();
    ASSERT_TRUE(answer.isFinished());
    EXPECT_EQ(answer.result(), QSystemTrayIcon::isSystemTrayAvailable());

    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        QFuture<void> shown = plugin.show(1, "Backup complete", "/backups/a.zip");
        // The refusal travels inside the future, so it surfaces at waitForFinished, not at the
        // call to show.
        EXPECT_THROW(shown.waitForFinished(), std::runtime_error) << "nothing to show it on";
    }
}

} // namespace
} // namespace morvik
