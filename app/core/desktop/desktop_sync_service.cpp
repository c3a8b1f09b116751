/*
 * Starts syncs for the desktop and reports on them through a synchroniser that is looked up anew
 * for each request. `refreshInBackground` wraps a forced sync in a background task with progress,
 * `onAppResume` returns the future of a normal sync directly, and `statusMap` turns status and
 * statistics into JSON. Each has its own quiet answer when the lookup finds nothing.
 */
#include "app/core/desktop/desktop_sync_service.h"

#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/offline/sync/sync_map_fields.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/core/utils/console.h"

namespace morvik {

// The functions hold references to the stack's manager and observability, so the result must not
// be used after these are gone.
std::optional<DesktopSynchroniser> DesktopSynchroniser::of(const HybridOfflineBootstrap& stack) {
    if (!stack.isReady()) return std::nullopt;
    SyncManager& manager = stack.syncManager();
    SyncObservability& observability = stack.observability();
    return DesktopSynchroniser{
        .syncAll = [&manager](bool force) { return manager.syncAll(std::nullopt, force); },
        .status = [&manager] { return manager.currentStatus(); },
        .statistics = [&observability] { return observability.statistics(); },
    };
}

DesktopSyncService::DesktopSyncService(DesktopBackgroundTaskManager& tasks, SynchroniserLookup lookup)
    : tasks_(tasks), lookup_(std::move(lookup)) {}

// The task body gets a copy of the lookup and does not touch this service. It looks up when it
// runs, so a stack that became ready after scheduling is still found.
QString DesktopSyncService::refreshInBackground() {
    return tasks_.schedule(QStringLiteral("sync"), QStringLiteral("Desktop Sync"),
                           [lookup = lookup_](const DesktopProgressReporter& progress) -> QFuture<FailureOr<void>> {
                               progress(0.1);
                               const auto synchroniser = lookup();
                               if (!synchroniser) {
                                   Console::writeLine(QStringLiteral("DesktopSyncService: SyncManager not ready"));
                                   // A missing synchroniser ends the task as a success, with the
                                   // progress left at 0.1.
                                   return QtFuture::makeReadyFuture(FailureOr<void>{});
                               }
                               progress(0.3);
                               // The continuation reports 1.0 only once the sync's future has
                               // finished; an exception in that future would skip it and pass on
                               // to the task's future.
                               return synchroniser->syncAll(true).then([progress] {
                                   progress(1.0);
                                   return FailureOr<void>{};
                               });
                           });
}

QFuture<void> DesktopSyncService::onAppResume() {
    const auto synchroniser = lookup_();
    if (!synchroniser) return QtFuture::makeReadyFuture();
    return synchroniser->syncAll(false);
}

Json DesktopSyncService::statusMap() const {
    const auto synchroniser = lookup_();
    // Only `ready` is present here, so readers must expect the other keys to be missing.
    if (!synchroniser) return Json{{"ready", false}};
    const HybridSyncStatus status = synchroniser->status();
    return Json{{"ready", true},
                {"isRunning", status.isRunning},
                {"pending", status.pendingCount},
                {"progress", status.progress},
                {"phase", toStd(status.currentPhase)},
                {"lastSyncAt", syncmap::dateJson(status.lastSyncAt)},
                {"lastError", syncmap::textJson(status.lastError)},
                {"syncStats", syncStatisticsToJson(synchroniser->statistics())}};
}

} // namespace morvik
