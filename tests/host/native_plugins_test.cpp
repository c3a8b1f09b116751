#include "host/native_plugins.h"

#include "morvik/platform/desktop_notifications_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/system_tray_plugin.h"
#include "morvik/platform/window_manager_plugin.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

namespace morvik {
namespace {

TEST(RegisterNativePlugins, RegistersEveryPluginInItsSetOrder) {
    testing::TemporaryFolder dataFolder;
    QWidget mainWindow;
    PluginRegistry registry;

    RegisterNativePlugins(registry, dataFolder.path(), &mainWindow, QStringLiteral(MORVIK_SOURCE_DIR "/assets"));

    // The native plugins first, in their set order, then those served beside the cloud core and the
    // desktop notifications.
    EXPECT_EQ(
        registry.registrationOrder(),
        (QStringList{"document_database", "network_connectivity", "file_selector", "app_check", "authentication",
                     "cloud_core", "file_storage", "embedded_database", "printing", "screen_information", "system_tray",
                     "url_launcher", "window_manager", "analytics", "push_messaging", "desktop_notifications"}));

    for (const QString& missing : {plugins::networkConnectivity, plugins::fileSelector, plugins::printing,
                                   plugins::screenInformation, plugins::urlLauncher}) {
        EXPECT_TRUE(registry.isRegistered(missing)) << missing.toStdString();
        EXPECT_FALSE(registry.isAvailable(missing)) << missing.toStdString();
        EXPECT_TRUE(registry.unavailableReason(missing).endsWith(QStringLiteral("this build does not include it yet")))
            << registry.unavailableReason(missing).toStdString();
    }
    EXPECT_NE(registry.get<SystemTrayPlugin>(plugins::systemTray), nullptr);
    EXPECT_NE(registry.get<WindowManagerPlugin>(plugins::windowManager), nullptr);
    EXPECT_NE(registry.get<DesktopNotificationsPlugin>(plugins::desktopNotifications), nullptr);
}

} // namespace
} // namespace morvik
