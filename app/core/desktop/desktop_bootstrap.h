#pragma once

#include "app/core/desktop/desktop_held_services.h"
#include "app/core/desktop/desktop_slot.h"
#include "app/core/desktop/platform_capability_detector.h"
#include "app/core/errors/failure_or.h"

#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPromise>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace morvik {

class Clock;
class DelayScheduler;
class DesktopActivityCenter;
class DesktopBackgroundTaskManager;
class DesktopBackupService;
class DesktopCommandPalette;
class DesktopCrashReporter;
class DesktopLifecycleObserver;
class DesktopNotificationCenter;
class DesktopNotificationService;
class DesktopNotificationsPlugin;
class DesktopOperationHistory;
class DesktopPerformance;
class DesktopPermissionManager;
class DesktopPreferences;
class DesktopSessionRecovery;
class DesktopStartupManager;
class DesktopSyncService;
class DesktopSystemTray;
class DesktopTaskManager;
class DesktopWindowManager;
class HybridOfflineBootstrap;
class LocalDatabase;
class NativeFileManager;
class NativePathResolver;
class NativeStorageProvider;
class PlatformService;
class PreferencesStore;
class SafeFileIo;
class StartupBackend;
class StreamSubscription;
class SystemTrayPlugin;
class WindowManagerPlugin;
class DesktopBootstrap;

// The start-up steps whose services come with later parts of the desktop: the shortcut engine, the
// secondary windows, the workspace and its docks, the status bar, the command wirings and the
// reporting stack. An empty hook is a service not in this build; the start-up trace says so and the
// bootstrap goes on without it.
struct DesktopLaterServices {
    using Step = std::function<QFuture<void>(DesktopBootstrap&)>;

    Step buildShortcuts;
    Step buildMultiWindow;
    Step buildWorkspace;
    Step buildDockWidgets;
    Step startStatusBar;
    Step wirePhase68CommandsAndShortcuts;
    Step ensureReportingInitialized;
    // Keyed by the routine's name (`moduleCommandWiringOrder`).
    QHash<QString, Step> moduleCommandWirings;
    std::function<void(DesktopBootstrap&)> stopStatusBar;
    std::function<void(DesktopBootstrap&, const QString& taskId)> openBackupProgressWindow;
};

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
    DesktopLaterServices later;
    // Told each start-up step as it begins ("12 notificationCenter"), for diagnostics and tests.
    std::function<void(const QString& step)> stepStarted;

    static DesktopBootstrapOptions system();
};

// Owns every desktop service of the application. `ensureInitialized` builds them once, in a fixed
// order, after the first frame; closing the main window saves the session and shuts them down in
// order before the program ends.
class DesktopBootstrap {
public:
    // The process-wide bootstrap over this process's plugins and folders.
    static DesktopBootstrap& instance();

    explicit DesktopBootstrap(DesktopBootstrapOptions options);
    ~DesktopBootstrap();
    DesktopBootstrap(const DesktopBootstrap&) = delete;
    DesktopBootstrap& operator=(const DesktopBootstrap&) = delete;

    // Finishes once the desktop services are up; at once when they already are. A failing step fails
    // the start-up with its error and leaves the services built so far in place; the start-up is not
    // tried again (a second call fails at its first step).
    QFuture<void> ensureInitialized();
    bool isInitialized() const { return initialized_; }

    // Stops the desktop side and then the offline stack's synchroniser and connectivity; never fails.
    QFuture<void> shutdownForExit();
    // Pauses the offline stack's synchroniser when the stack is ready; never fails.
    void syncManagerPause();

    // The names of the module command wirings, in the order they run.
    static const QStringList& moduleCommandWiringOrder();

    PlatformService& platform() const { return *platform_.get(); }
    const PlatformCapabilityDetector& capabilities() const { return capabilities_.get(); }
    NativePathResolver& paths() const { return *paths_.get(); }
    SafeFileIo& fileIo() const { return *fileIo_.get(); }
    NativeFileManager& files() const { return *files_.get(); }
    NativeStorageProvider& storage() const { return *storage_.get(); }
    DesktopWindowManager& window() const { return *window_.get(); }
    DesktopBackgroundTaskManager& tasks() const { return *tasks_.get(); }
    DesktopSyncService& sync() const { return *sync_.get(); }
    DesktopNotificationService& notifications() const { return *notifications_.get(); }
    DesktopNotificationCenter& notificationCenter() const { return *notificationCenter_.get(); }
    DesktopPermissionManager& permissions() const { return *permissions_.get(); }
    DesktopBackupService& backup() const { return *backup_.get(); }
    DesktopCrashReporter& crash() const { return *crash_.get(); }
    DesktopOperationHistory& operationHistory() const { return *operationHistory_.get(); }
    DesktopPerformance& performance() const { return *performance_.get(); }
    DesktopPreferences& preferences() const { return *preferences_.get(); }
    DesktopSystemTray& systemTray() const { return *systemTray_.get(); }
    DesktopStartupManager& startup() const { return *startup_.get(); }
    DesktopSessionRecovery& sessionRecovery() const { return *sessionRecovery_.get(); }
    DesktopCommandPalette& commandPalette() const { return *commandPalette_.get(); }
    DesktopGlobalSearch& globalSearch() const { return *globalSearch_.get(); }
    DesktopActivityCenter& activityCenter() const { return *activityCenter_.get(); }
    DesktopTaskManager& taskManager() const { return *taskManager_.get(); }
    LocalDatabase& database() const { return *database_.get(); }

private:
    struct Step {
        QString name;
        std::function<QFuture<void>()> run;
    };

    std::vector<Step> startupSteps();
    // Runs the steps one after the other, each waited for; the first failure ends the run with its error.
    QFuture<void> runInOrder(std::vector<Step> steps, bool traced);
    void runSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t next, bool traced,
                  std::shared_ptr<QPromise<void>> finished);
    QFuture<void> runModuleCommandWirings();
    QFuture<void> runLaterService(const QString& service, const DesktopLaterServices::Step& hook);
    void buildDatabase();
    void installCloseInterceptor();
    QFuture<bool> interceptClose();
    void startSessionRecovery();
    void runHousekeeping();
    void initNativeExtras();
    void handleTrayAction(const QString& action);
    void logReady() const;
    void shutdownDesktopSide();
    void shutdownOfflineStack();
    HybridOfflineBootstrap* readyOfflineStack() const;
    const Clock& clock() const;

    template <class T> static T& filled(DesktopSlot<std::unique_ptr<T>>& slot, std::unique_ptr<T> service) {
        return *slot.fill(std::move(service));
    }

    DesktopBootstrapOptions options_;
    bool initialized_ = false;

    DesktopSlot<std::unique_ptr<PlatformService>> platform_;
    DesktopSlot<PlatformCapabilityDetector> capabilities_;
    DesktopSlot<std::unique_ptr<NativePathResolver>> paths_;
    DesktopSlot<std::unique_ptr<SafeFileIo>> fileIo_;
    DesktopSlot<std::unique_ptr<NativeFileManager>> files_;
    DesktopSlot<std::unique_ptr<NativeStorageProvider>> storage_;
    DesktopSlot<std::unique_ptr<DesktopWindowManager>> window_;
    DesktopSlot<std::unique_ptr<DesktopBackgroundTaskManager>> tasks_;
    DesktopSlot<std::unique_ptr<DesktopSyncService>> sync_;
    DesktopSlot<std::unique_ptr<DesktopNotificationService>> notifications_;
    DesktopSlot<std::unique_ptr<DesktopNotificationCenter>> notificationCenter_;
    DesktopSlot<std::unique_ptr<DesktopPermissionManager>> permissions_;
    DesktopSlot<DesktopClipboardService> clipboard_;
    DesktopSlot<DesktopPrintingService> printing_;
    DesktopSlot<DesktopFilePickerService> filePicker_;
    DesktopSlot<DesktopExportService> export_;
    DesktopSlot<DesktopImportService> import_;
    DesktopSlot<std::unique_ptr<DesktopBackupService>> backup_;
    DesktopSlot<DesktopRestoreService> restore_;
    DesktopSlot<DesktopLogsViewer> logsViewer_;
    DesktopSlot<std::unique_ptr<DesktopCrashReporter>> crash_;
    DesktopSlot<std::unique_ptr<DesktopOperationHistory>> operationHistory_;
    DesktopSlot<std::unique_ptr<DesktopPerformance>> performance_;
    DesktopSlot<std::unique_ptr<DesktopPreferences>> preferences_;
    DesktopSlot<DesktopMenuBarService> menuBar_;
    DesktopSlot<std::unique_ptr<DesktopSystemTray>> systemTray_;
    DesktopSlot<std::unique_ptr<DesktopStartupManager>> startup_;
    DesktopSlot<DesktopDialogFramework> dialogs_;
    DesktopSlot<std::unique_ptr<DesktopSessionRecovery>> sessionRecovery_;
    DesktopSlot<DesktopRecentFilesManager> recentFiles_;
    DesktopSlot<std::unique_ptr<DesktopCommandPalette>> commandPalette_;
    DesktopSlot<std::unique_ptr<DesktopGlobalSearch>> globalSearch_;
    DesktopSlot<std::unique_ptr<DesktopActivityCenter>> activityCenter_;
    DesktopSlot<std::unique_ptr<DesktopTaskManager>> taskManager_;
    DesktopSlot<LocalDatabase*> database_;
    DesktopSlot<DesktopWindowsRegistryPreferences> windowsRegistry_;

    // The store is the preferences store when it opened, else none.
    PreferencesStore* store_ = nullptr;
    // The in-memory local store used when the offline stack was not ready at start-up.
    std::unique_ptr<LocalDatabase> ownDatabase_;
    std::unique_ptr<StreamSubscription> trayActions_;
    // Receives the continuations of start-up and shutdown; dropped when the bootstrap goes first.
    std::unique_ptr<QObject> context_;
};

} // namespace morvik
