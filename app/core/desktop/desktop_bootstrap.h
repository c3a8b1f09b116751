#pragma once

#include "app/core/async/set_once.h"
#include "app/core/desktop/desktop_bootstrap_options.h"
#include "app/core/desktop/desktop_global_search.h"
#include "app/core/desktop/desktop_startup_sequence.h"
#include "app/core/desktop/platform_capability_detector.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace morvik {

class Clock;
class DesktopActivityCenter;
class DesktopBackgroundTaskManager;
class DesktopBackupService;
class DesktopCommandPalette;
class DesktopCrashReporter;
class DesktopDockWidgetManager;
class DesktopMultiWindowManager;
class DesktopNotificationCenter;
class DesktopNotificationService;
class DesktopOperationHistory;
class DesktopPerformance;
class DesktopPermissionManager;
class DesktopPreferences;
class DesktopShortcutEngine;
class DesktopStatusBarController;
class DesktopSessionRecovery;
class DesktopStartupManager;
class DesktopSyncService;
class DesktopSystemTray;
class DesktopTaskManager;
class DesktopWindowManager;
class DesktopWorkspaceManager;
class HybridOfflineBootstrap;
class LocalDatabase;
class NativeFileManager;
class NativePathResolver;
class NativeStorageProvider;
class PlatformService;
class PreferencesStore;
class ReportingBootstrap;
class SafeFileIo;
class Subscription;

// Owns every desktop service of the application. `ensureInitialized` builds them once, in a fixed
// order, after the first frame; closing the main window saves the session and shuts them down in
// order before the program ends. The application's desktop (application_desktop.h) owns the one
// bootstrap of the running program.
class DesktopBootstrap {
public:
    explicit DesktopBootstrap(DesktopBootstrapOptions options);
    // Releases the services: the tray first, then every other service before the ones it was built over.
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

    // Where the palette's "Open" commands go: the application's router once its frame is up; until then
    // (and after `clearNavigator`) they only record where they lead.
    void setNavigator(std::function<void(const QString& location)> navigate) { navigator_ = std::move(navigate); }
    // What writes the bank file of the latest processed payroll month for "Export Bank Transfer CSV": the
    // payroll side's export once the frame is up; until then (and after it is cleared) the command opens
    // the payroll desk.
    void setBankTransferExport(std::function<void()> exportFile) { bankTransferExport_ = std::move(exportFile); }

    // The names of the module command wirings, in the order they run.
    static const QStringList& moduleCommandWiringOrder();

    PlatformService& platform() const { return *platform_.value(); }
    const PlatformCapabilityDetector& capabilities() const { return capabilities_.value(); }
    NativePathResolver& paths() const { return *paths_.value(); }
    SafeFileIo& fileIo() const { return *fileIo_.value(); }
    NativeFileManager& files() const { return *files_.value(); }
    NativeStorageProvider& storage() const { return *storage_.value(); }
    DesktopWindowManager& window() const { return *window_.value(); }
    DesktopBackgroundTaskManager& tasks() const { return *tasks_.value(); }
    DesktopSyncService& sync() const { return *sync_.value(); }
    DesktopNotificationService& notifications() const { return *notifications_.value(); }
    DesktopNotificationCenter& notificationCenter() const { return *notificationCenter_.value(); }
    DesktopPermissionManager& permissions() const { return *permissions_.value(); }
    DesktopBackupService& backup() const { return *backup_.value(); }
    DesktopCrashReporter& crash() const { return *crash_.value(); }
    DesktopOperationHistory& operationHistory() const { return *operationHistory_.value(); }
    DesktopPerformance& performance() const { return *performance_.value(); }
    DesktopPreferences& preferences() const { return *preferences_.value(); }
    DesktopSystemTray& systemTray() const { return *systemTray_.value(); }
    DesktopStartupManager& startup() const { return *startup_.value(); }
    DesktopSessionRecovery& sessionRecovery() const { return *sessionRecovery_.value(); }
    DesktopCommandPalette& commandPalette() const { return *commandPalette_.value(); }
    DesktopGlobalSearch& globalSearch() const { return *globalSearch_.value(); }
    DesktopActivityCenter& activityCenter() const { return *activityCenter_.value(); }
    DesktopTaskManager& taskManager() const { return *taskManager_.value(); }
    LocalDatabase& database() const { return *database_.value(); }
    // The reporting stack of this desktop, which the dashboards and the module commands reach.
    ReportingBootstrap& reporting() const { return *reporting_.value(); }
    // The reporting stack once it is ready; null before.
    ReportingBootstrap* readyReporting() const;
    DesktopShortcutEngine& shortcuts() const { return *shortcuts_.value(); }
    DesktopMultiWindowManager& multiWindow() const { return *multiWindow_.value(); }
    DesktopWorkspaceManager& workspace() const { return *workspace_.value(); }
    DesktopDockWidgetManager& dockWidgets() const { return *dockWidgets_.value(); }
    DesktopStatusBarController& statusBar() const { return *statusBar_.value(); }

private:
    // The slots' fill rules are checked from outside through it.
    friend struct DesktopBootstrapSlots;

    std::vector<DesktopStartupStep> startupSteps();
    QFuture<void> runModuleCommandWirings();
    void buildDatabase();
    QFuture<void> startReporting();
    void buildDockWidgets();
    void buildStatusBar();
    void wireDefaultCommands();
    void installCloseInterceptor();
    QFuture<bool> interceptClose();
    void startSessionRecovery();
    void runHousekeeping();
    void initNativeExtras();
    void handleTrayAction(const QString& action);
    void logReady() const;
    void shutdownDesktopSide();
    void shutdownOfflineStack();
    void releaseServices();
    HybridOfflineBootstrap* readyOfflineStack() const;
    const Clock& clock() const;

    // Fills the slot (throwing std::logic_error with the slot's refusal) and notes it for the release.
    template <class T> const T& fill(SetOnce<T>& slot, std::type_identity_t<T> value) {
        const bool first = !slot.isSet();
        if (const auto set = slot.set(std::move(value)); !set)
            throw std::logic_error(set.failure().message.toStdString());
        if (first) releases_.push_back([this, &slot] { release(slot); });
        return slot.value();
    }
    template <class T> T& filled(SetOnce<std::unique_ptr<T>>& slot, std::unique_ptr<T> service) {
        return *fill(slot, std::move(service));
    }
    template <class T> void release(SetOnce<T>& slot) {
        if (!slot.isSet()) return;
        slot.reset();
        if (options_.released) options_.released(slot.name().mid(slotPrefixLength));
    }
    static constexpr qsizetype slotPrefixLength = 17; // "DesktopBootstrap."

    DesktopBootstrapOptions options_;
    bool initialized_ = false;

    SetOnce<std::unique_ptr<PlatformService>> platform_;
    SetOnce<PlatformCapabilityDetector> capabilities_;
    SetOnce<std::unique_ptr<NativePathResolver>> paths_;
    SetOnce<std::unique_ptr<SafeFileIo>> fileIo_;
    SetOnce<std::unique_ptr<NativeFileManager>> files_;
    SetOnce<std::unique_ptr<NativeStorageProvider>> storage_;
    SetOnce<std::unique_ptr<DesktopWindowManager>> window_;
    SetOnce<std::unique_ptr<DesktopBackgroundTaskManager>> tasks_;
    SetOnce<std::unique_ptr<DesktopSyncService>> sync_;
    SetOnce<std::unique_ptr<DesktopNotificationService>> notifications_;
    SetOnce<std::unique_ptr<DesktopNotificationCenter>> notificationCenter_;
    SetOnce<std::unique_ptr<DesktopPermissionManager>> permissions_;
    SetOnce<std::unique_ptr<DesktopBackupService>> backup_;
    SetOnce<std::unique_ptr<DesktopCrashReporter>> crash_;
    SetOnce<std::unique_ptr<DesktopOperationHistory>> operationHistory_;
    SetOnce<std::unique_ptr<DesktopPerformance>> performance_;
    SetOnce<std::unique_ptr<DesktopPreferences>> preferences_;
    SetOnce<std::unique_ptr<DesktopSystemTray>> systemTray_;
    SetOnce<std::unique_ptr<DesktopStartupManager>> startup_;
    SetOnce<std::unique_ptr<DesktopSessionRecovery>> sessionRecovery_;
    SetOnce<std::unique_ptr<DesktopCommandPalette>> commandPalette_;
    SetOnce<std::unique_ptr<DesktopGlobalSearch>> globalSearch_;
    SetOnce<std::unique_ptr<DesktopActivityCenter>> activityCenter_;
    SetOnce<std::unique_ptr<DesktopTaskManager>> taskManager_;
    SetOnce<LocalDatabase*> database_;
    SetOnce<std::unique_ptr<ReportingBootstrap>> reporting_;
    SetOnce<std::unique_ptr<DesktopShortcutEngine>> shortcuts_;
    SetOnce<std::unique_ptr<DesktopMultiWindowManager>> multiWindow_;
    SetOnce<std::unique_ptr<DesktopWorkspaceManager>> workspace_;
    SetOnce<std::unique_ptr<DesktopDockWidgetManager>> dockWidgets_;
    SetOnce<std::unique_ptr<DesktopStatusBarController>> statusBar_;

    std::function<void(const QString& location)> navigator_;
    std::function<void()> bankTransferExport_;
    // The store is the preferences store when it opened, else none.
    PreferencesStore* store_ = nullptr;
    // The in-memory local store used when the offline stack was not ready at start-up.
    std::unique_ptr<LocalDatabase> ownDatabase_;
    std::unique_ptr<Subscription> trayActions_;
    // How to release each filled slot, in the order they were first filled.
    std::vector<std::function<void()>> releases_;
    // Receives the continuations of start-up and shutdown; dropped when the bootstrap goes first.
    std::unique_ptr<QObject> context_;
};

} // namespace morvik
