#include "host/native_plugins.h"

#include "cloud_core/embedded_cloud.h"
#include "desktop_notifications/tray_notifications_plugin.h"
#include "document_database/document_database_plugins.h"
#include "file_selector/qt_file_selector_plugin.h"
#include "printing/qt_printing_plugin.h"
#include "system_tray/qt_system_tray_plugin.h"
#include "url_launcher/qt_url_launcher_plugin.h"
#include "window_manager/qt_window_manager_plugin.h"

#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include <map>

namespace morvik {

namespace {

// Registered because the host registers them, never called by the application.
class SilentPlugin final : public Plugin {};

const QString notInThisBuild = QStringLiteral("this build does not include it yet");

} // namespace

void RegisterNativePlugins(PluginRegistry& registry, const QString& dataFolder, QWidget* mainWindow,
                           const QString& assetsFolder) {
    const auto documents = createEmbeddedDocumentDatabasePlugin(EmbeddedCloudLayout(dataFolder).cloudFolder);
    const EmbeddedCloudPlugins cloud = createEmbeddedCloudPlugins(dataFolder, documents);
    const std::map<QString, std::shared_ptr<Plugin>> available{
        {plugins::documentDatabase, documents},
        {plugins::appCheck, std::make_shared<SilentPlugin>()},
        {plugins::authentication, cloud.authentication},
        {plugins::cloudCore, cloud.cloudCore},
        {plugins::fileStorage, cloud.fileStorage},
        {plugins::embeddedDatabase, std::make_shared<SilentPlugin>()},
        {plugins::systemTray, std::make_shared<QtSystemTrayPlugin>(assetsFolder)},
        {plugins::windowManager, std::make_shared<QtWindowManagerPlugin>(mainWindow)},
        {plugins::fileSelector, std::make_shared<QtFileSelectorPlugin>(mainWindow)},
        {plugins::printing, std::make_shared<QtPrintingPlugin>(mainWindow)},
        {plugins::urlLauncher, std::make_shared<QtUrlLauncherPlugin>(EmbeddedCloudLayout(dataFolder).storageRoot)},
    };
    for (const QString& name : plugins::nativeRegistrationOrder()) {
        const auto found = available.find(name);
        if (found != available.end()) registry.registerPlugin(name, found->second);
        else registry.registerUnavailable(name, notInThisBuild);
    }
    registry.registerPlugin(plugins::analytics, cloud.analytics);
    registry.registerPlugin(plugins::pushMessaging, cloud.pushMessaging);
    registry.registerPlugin(plugins::desktopNotifications, std::make_shared<TrayNotificationsPlugin>());
}

} // namespace morvik
