/*
 * Wires the desktop's options to the running program: plugins from the registry, the application's
 * preferences, the system clock and Qt's event loop. Most entries are callables, so their work
 * happens when the desktop asks for it and not while the options are assembled. The lambdas keep
 * the registry pointer and a reference to the offline stack, not copies, so both must stay alive
 * as long as the options can be used.
 */
#include "app/core/desktop/desktop_bootstrap_options.h"

#include "app/core/cache/app_cache.h"
#include "app/core/desktop/desktop_startup_manager.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/plugins/platform_providers.h"
#include "morvik/platform/clock.h"

#include "morvik/platform/desktop_notifications_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/system_tray_plugin.h"
#include "morvik/platform/window_manager_plugin.h"

#include <QtCore/QCoreApplication>

namespace morvik {

namespace {

// A null registry gives a null plugin instead of being dereferenced, so callers handle one
// "missing" case.
template <class Plugin> std::shared_ptr<Plugin> pluginOf(PluginRegistry* registry, const QString& name) {
    return registry ? registry->get<Plugin>(name) : nullptr;
}

} // namespace

DesktopBootstrapOptions
DesktopBootstrapOptions::forProgram(PluginRegistry* registry, HybridOfflineBootstrap& offlineStack,
                                    AppLifecycleSource& lifecycleSource, DesktopLifecycleObserver& lifecycleObserver,
                                    DelayScheduler& delays, std::shared_ptr<const CollectionSpecs> collections,
                                    ReportingUserSource reportingUser) {
    // Designated initializers must follow the order in which the struct declares its members, so a
    // new option goes at the same place in both. The empty `released` leaves releases unreported,
    // since the bootstrap tests it before calling.
    return {.detectCapabilities = PlatformCapabilityDetector::detect,
            .makePaths = [] { return std::make_unique<NativePathResolver>(); },
            .preferences = AppCache::applicationPreferences,
            .windowPlugin = [registry] { return pluginOf<WindowManagerPlugin>(registry, plugins::windowManager); },
            .trayPlugin = [registry] { return pluginOf<SystemTrayPlugin>(registry, plugins::systemTray); },
            .notificationsPlugin =
                [registry] { return pluginOf<DesktopNotificationsPlugin>(registry, plugins::desktopNotifications); },
            .startupBackend = createStartupBackend,
            .exitApplication = [](int status) { QCoreApplication::exit(status); },
            .offlineStack = [&offlineStack]() -> HybridOfflineBootstrap& { return offlineStack; },
            .lifecycleObserver = &lifecycleObserver,
            .lifecycleSource = &lifecycleSource,
            .delays = &delays,
            .clock = &Clock::system(),
            .reportingCloud =
                [registry] { return std::shared_ptr<const DocumentDatabase>(defaultDocumentDatabase(registry)); },
            .reportingCollections = std::move(collections),
            .reportingUser = std::move(reportingUser),
            .stepStarted = {},
            .released = {}};
}

} // namespace morvik
