#include "app/core/desktop/desktop_bootstrap_options.h"

#include "app/core/cache/app_cache.h"
#include "app/core/desktop/desktop_startup_manager.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/utils/clock.h"

#include "morvik/platform/desktop_notifications_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/system_tray_plugin.h"
#include "morvik/platform/window_manager_plugin.h"

#include <QtCore/QCoreApplication>

namespace morvik {

namespace {

template <class Plugin> std::shared_ptr<Plugin> applicationPlugin(const QString& name) {
    PluginRegistry* registry = applicationPlugins();
    return registry ? registry->get<Plugin>(name) : nullptr;
}

} // namespace

DesktopBootstrapOptions DesktopBootstrapOptions::system(DesktopLifecycleObserver& lifecycleObserver,
                                                        DelayScheduler& delays) {
    return {.detectCapabilities = PlatformCapabilityDetector::detect,
            .makePaths = [] { return std::make_unique<NativePathResolver>(); },
            .preferences = AppCache::applicationPreferences,
            .windowPlugin = [] { return applicationPlugin<WindowManagerPlugin>(plugins::windowManager); },
            .trayPlugin = [] { return applicationPlugin<SystemTrayPlugin>(plugins::systemTray); },
            .notificationsPlugin =
                [] { return applicationPlugin<DesktopNotificationsPlugin>(plugins::desktopNotifications); },
            .startupBackend = createStartupBackend,
            .exitApplication = [](int status) { QCoreApplication::exit(status); },
            .offlineStack = []() -> HybridOfflineBootstrap& { return HybridOfflineBootstrap::instance(); },
            .lifecycleObserver = &lifecycleObserver,
            .delays = &delays,
            .clock = &Clock::system(),
            .stepStarted = {},
            .released = {}};
}

} // namespace morvik
