#include "host/native_plugins.h"

#include "cloud_core/embedded_cloud.h"
#include "morvik/platform/desktop_notifications_plugin.h"
#include "morvik/platform/file_selector_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/printing_plugin.h"
#include "morvik/platform/system_tray_plugin.h"
#include "morvik/platform/url_launcher_plugin.h"
#include "morvik/platform/window_manager_plugin.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>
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

    for (const QString& missing :
         {plugins::networkConnectivity, plugins::screenInformation}) {
        EXPECT_TRUE(registry.isRegistered(missing)) << missing.toStdString();
        EXPECT_FALSE(registry.isAvailable(missing)) << missing.toStdString();
        EXPECT_TRUE(registry.unavailableReason(missing).endsWith(QStringLiteral("this build does not include it yet")))
            << registry.unavailableReason(missing).toStdString();
    }
    EXPECT_NE(registry.get<SystemTrayPlugin>(plugins::systemTray), nullptr);
    EXPECT_NE(registry.get<WindowManagerPlugin>(plugins::windowManager), nullptr);
    EXPECT_NE(registry.get<DesktopNotificationsPlugin>(plugins::desktopNotifications), nullptr);
    EXPECT_NE(registry.get<FileSelectorPlugin>(plugins::fileSelector), nullptr);
    EXPECT_NE(registry.get<UrlLauncherPlugin>(plugins::urlLauncher), nullptr);
    EXPECT_NE(registry.get<PrintingPlugin>(plugins::printing), nullptr);
}

// The launcher opens the files of this data folder's file storage and nothing beside them.
TEST(RegisterNativePlugins, LauncherServesTheDataFolderStorage) {
    testing::TemporaryFolder dataFolder;
    QWidget mainWindow;
    PluginRegistry registry;
    RegisterNativePlugins(registry, dataFolder.path(), &mainWindow, QStringLiteral(MORVIK_SOURCE_DIR "/assets"));
    const auto launcher = registry.get<UrlLauncherPlugin>(plugins::urlLauncher);
    ASSERT_NE(launcher, nullptr);

    const QString root = EmbeddedCloudLayout(dataFolder.path()).storageRoot;
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/homework_attachments")));
    const QString stored = root + QStringLiteral("/homework_attachments/sheet.pdf");
    const QString beside = dataFolder.filePath(QStringLiteral("sheet.pdf"));
    for (const QString& path : {stored, beside}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
    }

    EXPECT_TRUE(launcher->canLaunch(QUrl::fromLocalFile(stored).toString()));
    EXPECT_FALSE(launcher->canLaunch(QUrl::fromLocalFile(beside).toString()));
}

} // namespace
} // namespace morvik
