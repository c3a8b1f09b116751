#pragma once

#include "app/core/desktop/platform_capability_detector.h"
#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace morvik {

class Clock;
class DelayScheduler;
class DesktopLifecycleObserver;
class DesktopNotificationsPlugin;
class HybridOfflineBootstrap;
class NativePathResolver;
class PreferencesStore;
class StartupBackend;
class SystemTrayPlugin;
class WindowManagerPlugin;

// What the desktop is built from. `system()` gives this process's; tests hand in their own.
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
    DesktopLifecycleObserver* lifecycleObserver = nullptr;
    DelayScheduler* delays = nullptr;
    const Clock* clock = nullptr;
    // Told each start-up step as it begins ("12 notificationCenter"), for diagnostics and tests.
    std::function<void(const QString& step)> stepStarted;
    // Told each service's slot as the bootstrap releases it ("systemTray"), for diagnostics and tests.
    std::function<void(const QString& slot)> released;

    // This process's plugins, folders and offline stack, with the lifecycle observer and the delays
    // of the application's desktop (both outlive the bootstrap).
    static DesktopBootstrapOptions system(DesktopLifecycleObserver& lifecycleObserver, DelayScheduler& delays);
};

} // namespace morvik
