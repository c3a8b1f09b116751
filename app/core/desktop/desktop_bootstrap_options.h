#pragma once

#include "app/core/desktop/platform_capability_detector.h"
#include "app/core/errors/failure_or.h"
#include "app/core/registers/collection_spec.h"
#include "app/core/reporting/reporting_user.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace morvik {

class AppLifecycleSource;
class Clock;
class DelayScheduler;
class DesktopLifecycleObserver;
class DesktopNotificationsPlugin;
class DocumentDatabase;
class HybridOfflineBootstrap;
class NativePathResolver;
class PluginRegistry;
class PreferencesStore;
class StartupBackend;
class SystemTrayPlugin;
class WindowManagerPlugin;

// What the desktop is built from. `forProgram()` gives the running program's; tests hand in their own.
struct DesktopBootstrapOptions {
    std::function<PlatformCapabilityDetector()> detectCapabilities;
    // A fresh resolver over this machine's folders, not yet resolved.
    std::function<std::unique_ptr<NativePathResolver>()> makePaths;
    // The application's preferences store; a failure leaves the desktop services without one.
    std::function<FailureOr<PreferencesStore*>()> preferences;
    // Plugins are looked up when their service is built; null when missing.
    std::function<std::shared_ptr<WindowManagerPlugin>()> windowPlugin;
    std::function<std::shared_ptr<SystemTrayPlugin>()> trayPlugin;
    std::function<std::shared_ptr<DesktopNotificationsPlugin>()> notificationsPlugin;
    std::function<std::unique_ptr<StartupBackend>()> startupBackend;
    // Ends the event loop with the status once the main window has been destroyed.
    std::function<void(int status)> exitApplication;
    std::function<HybridOfflineBootstrap&()> offlineStack;
    // Attached to the lifecycle source (when there is one) once the desktop services are up.
    DesktopLifecycleObserver* lifecycleObserver = nullptr;
    AppLifecycleSource* lifecycleSource = nullptr;
    DelayScheduler* delays = nullptr;
    const Clock* clock = nullptr;
    // The cloud's document database, for the reports read from the school's collections (null: none), and
    // whom the report commands run as; both asked when the reporting stack is built and run.
    std::function<std::shared_ptr<const DocumentDatabase>()> reportingCloud;
    // The specs whose report sources name those collections' report keys (null: none).
    std::shared_ptr<const CollectionSpecs> reportingCollections;
    ReportingUserSource reportingUser;
    // Told each start-up step as it begins ("12 notificationCenter"), for diagnostics and tests.
    std::function<void(const QString& step)> stepStarted;
    // Told each service's slot as the bootstrap releases it ("systemTray"), for diagnostics and tests.
    std::function<void(const QString& slot)> released;

    // The program's folders over the given plugins, offline stack and lifecycle source, with the
    // lifecycle observer and the delays of the application's desktop (all outlive the bootstrap), the
    // reports' cloud keys those of `collections`, and the report commands run as the user `reportingUser`
    // names.
    static DesktopBootstrapOptions forProgram(PluginRegistry* registry, HybridOfflineBootstrap& offlineStack,
                                              AppLifecycleSource& lifecycleSource,
                                              DesktopLifecycleObserver& lifecycleObserver, DelayScheduler& delays,
                                              std::shared_ptr<const CollectionSpecs> collections,
                                              ReportingUserSource reportingUser = {});
};

} // namespace morvik
