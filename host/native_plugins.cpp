/*
 * Turns the cloud setting and the host's own services into entries of the plugin registry. The
 * setting is resolved first, into one HostCloud whatever the backend, because the URL launcher
 * needs its folder. The plugins then go into a map by name, and the registry's fixed order of
 * names decides when each is registered. Analytics, push messaging, the secret sealer and desktop
 * notifications follow that loop.
 */
#include "host/native_plugins.h"

#include "cloud_core/cloud_location.h"
#include "cloud_core/embedded_cloud.h"
#include "cloud_core/local_analytics.h"
#include "cloud_core/postgres_cloud.h"
#include "desktop_notifications/tray_notifications_plugin.h"
#include "document_database/document_database_plugins.h"
#include "file_selector/qt_file_selector_plugin.h"
#include "printing/qt_printing_plugin.h"
#include "push/local_push_messaging.h"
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

// The reason for a name in the registration order that has no entry in the map, as opposed to an
// entry holding null.
const QString notInThisBuild = QStringLiteral("this build does not include it yet");

// The cloud's plugins as the host registers them, whichever backend MORVIK_CLOUD chose. A cloud plugin
// left null is registered as unavailable for `unavailableReason`.
struct HostCloud {
    // The factories below fill this struct by position, and the first four members share one type:
    // swapping two of them still compiles and registers a plugin under the wrong name.
    std::shared_ptr<Plugin> documents;
    std::shared_ptr<Plugin> cloudCore;
    std::shared_ptr<Plugin> authentication;
    std::shared_ptr<Plugin> fileStorage;
    // Set even when the cloud setting is refused, unlike the four above.
    std::shared_ptr<AnalyticsPlugin> analytics;
    std::shared_ptr<PushMessagingPlugin> pushMessaging;
    // Null where this desk has no key to seal provider keys with.
    std::shared_ptr<SecretSealerPlugin> secretSealer;
    // The folder whose files the URL launcher opens: where the storage's files are on this machine.
    QString launchableFolder;
    // Empty for a usable cloud; read when a cloud plugin in the map is null.
    QString unavailableReason;
};

HostCloud embeddedHostCloud(const QString& dataFolder) {
    const EmbeddedCloudLayout layout(dataFolder);
    // The document plugin comes first because the other cloud plugins are created with it; both
    // this struct and they use the same instance.
    const auto documents = createEmbeddedDocumentDatabasePlugin(layout.cloudFolder);
    EmbeddedCloudPlugins cloud = createEmbeddedCloudPlugins(dataFolder, documents);
    return {documents,          cloud.cloudCore,    cloud.authentication,
            cloud.fileStorage,  cloud.analytics,    cloud.pushMessaging,
            cloud.secretSealer, layout.storageRoot, {}};
}

HostCloud postgresHostCloud(const CloudLocation& location, const QString& dataFolder) {
    PostgresCloudPlugins cloud = createPostgresCloudPlugins(location, dataFolder);
    // The files live on the server side of this cloud, so the launcher's folder is the desk's
    // storage cache rather than a storage root.
    return {cloud.documents,
            cloud.cloudCore,
            cloud.authentication,
            cloud.fileStorage,
            cloud.analytics,
            cloud.pushMessaging,
            cloud.secretSealer,
            cloud.cloud->layout().storageCache,
            {}};
}

// A setting that names no usable cloud: the program works offline, and the cloud's plugins say why.
HostCloud refusedHostCloud(const PlatformError& refusal, const QString& dataFolder,
                           const ConsoleLineWriter& writeLine) {
    // One text serves both the console line and the plugins' answer, so the two cannot drift
    // apart.
    const QString reason = refusal.detail() + QStringLiteral("; the program works offline without a cloud");
    writeLine(QStringLiteral("[Morvik][ERROR][cloud] ") + reason);
    // Used for its paths alone: analytics and push messaging keep their state in the desk's files
    // without a server.
    const PostgresCloudLayout desk(dataFolder);
    return {nullptr,
            nullptr,
            nullptr,
            nullptr,
            std::make_shared<LocalAnalytics>(desk.analyticsState, writeLine),
            std::make_shared<LocalPushMessaging>(desk.pushState, writeLine),
            nullptr,
            desk.storageCache,
            reason};
}

HostCloud hostCloud(const QString& dataFolder, const ConsoleLineWriter& writeLine) {
    const auto location = CloudLocation::fromEnvironment();
    // The error must be handled before the location is dereferenced below. A valid location that
    // is not postgres falls through to the embedded cloud.
    if (!location) return refusedHostCloud(location.error(), dataFolder, writeLine);
    if (location->backend() == CloudLocation::Backend::postgres) return postgresHostCloud(*location, dataFolder);
    return embeddedHostCloud(dataFolder);
}

} // namespace

void RegisterNativePlugins(PluginRegistry& registry, const QString& dataFolder, QWidget* mainWindow,
                           const QString& assetsFolder, const ConsoleLineWriter& writeLine) {
    const HostCloud cloud = hostCloud(dataFolder, writeLine);
    // Building the map fixes no order, since it sorts by name; a null cloud plugin is kept as an
    // entry so that the loop can tell it from a missing one.
    const std::map<QString, std::shared_ptr<Plugin>> available{
        {plugins::documentDatabase, cloud.documents},
        {plugins::appCheck, std::make_shared<SilentPlugin>()},
        {plugins::authentication, cloud.authentication},
        {plugins::cloudCore, cloud.cloudCore},
        {plugins::fileStorage, cloud.fileStorage},
        {plugins::embeddedDatabase, std::make_shared<SilentPlugin>()},
        {plugins::systemTray, std::make_shared<QtSystemTrayPlugin>(assetsFolder)},
        {plugins::windowManager, std::make_shared<QtWindowManagerPlugin>(mainWindow)},
        {plugins::fileSelector, std::make_shared<QtFileSelectorPlugin>(mainWindow)},
        {plugins::printing, std::make_shared<QtPrintingPlugin>(mainWindow)},
        {plugins::urlLauncher, std::make_shared<QtUrlLauncherPlugin>(cloud.launchableFolder)},
    };
    for (const QString& name : plugins::nativeRegistrationOrder()) {
        const auto found = available.find(name);
        // Three outcomes: no entry gives the build's reason, an entry with a plugin registers it,
        // and a null entry gives the cloud's reason. After a refused setting, for example,
        // authentication takes the third path while printing takes the second.
        if (found == available.end())
            registry.registerUnavailable(name, notInThisBuild);
        else if (found->second)
            registry.registerPlugin(name, found->second);
        else
            registry.registerUnavailable(name, cloud.unavailableReason);
    }
    // No null check here, because a refused setting also supplies these two.
    registry.registerPlugin(plugins::analytics, cloud.analytics);
    registry.registerPlugin(plugins::pushMessaging, cloud.pushMessaging);
    // The sealer can be null with a working cloud too, so it has its own reason instead of the
    // cloud's.
    if (cloud.secretSealer)
        registry.registerPlugin(plugins::secretSealer, cloud.secretSealer);
    else
        registry.registerUnavailable(plugins::secretSealer,
                                     QStringLiteral("no key to seal provider keys with on this desk"));
    registry.registerPlugin(plugins::desktopNotifications, std::make_shared<TrayNotificationsPlugin>());
}

} // namespace morvik
