#pragma once

#include "app/core/offline/sync/hybrid_sync_status.h"
#include "app/core/offline/sync/sync_metrics.h"
#include "app/core/utils/json.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

class DesktopBackgroundTaskManager;
class HybridOfflineBootstrap;

// What the desktop reaches of the offline stack's synchroniser.
struct DesktopSynchroniser {
    // One run over all data of the school bound last; it never fails.
    std::function<QFuture<void>(bool force)> syncAll;
    std::function<HybridSyncStatus()> status;
    std::function<SyncStatistics()> statistics;

    // The stack's synchroniser, or none while the stack is not ready.
    static std::optional<DesktopSynchroniser> of(const HybridOfflineBootstrap& stack);
};

// Runs the offline stack's synchroniser as a desktop background task and reports its status. The
// synchroniser is looked up on every use, since the offline stack may become ready at any time.
class DesktopSyncService {
public:
    using SynchroniserLookup = std::function<std::optional<DesktopSynchroniser>()>;

    DesktopSyncService(DesktopBackgroundTaskManager& tasks, SynchroniserLookup lookup);

    // A "sync" task "Desktop Sync" running a forced sync; its id at once.
    QString refreshInBackground();
    // A normal sync; nothing without a synchroniser.
    QFuture<void> onAppResume();
    // {"ready": false} without a synchroniser, else its status and statistics.
    Json statusMap() const;

private:
    DesktopBackgroundTaskManager& tasks_;
    SynchroniserLookup lookup_;
};

} // namespace morvik
