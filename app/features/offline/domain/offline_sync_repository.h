#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/offline/sync/hybrid_sync_status.h"
#include "app/core/offline/sync/sync_metrics.h"
#include "app/features/offline/domain/sync_queue_item.h"
#include "morvik/platform/subscription.h"

#include <QtCore/QFuture>

#include <functional>
#include <vector>

namespace morvik {

// What the synchroniser reports about itself: its current status (the download's progress by
// collection among it) and its run statistics.
struct OfflineSyncOverview {
    HybridSyncStatus status;
    SyncStatistics statistics;

    bool operator==(const OfflineSyncOverview&) const = default;
};

// The outbound queue as the offline dashboard sees it, and the retry or discarding of one change.
class OfflineSyncRepository {
public:
    virtual ~OfflineSyncRepository() = default;

    // The changes still needing attention, oldest first: pending, uploading, failed, held for sign-in
    // and given up. Finished and cancelled ones are left out.
    virtual FailureOr<std::vector<SyncQueueItem>> getPendingItems() const = 0;
    virtual FailureOr<OfflineSyncOverview> overview() const = 0;
    // The synchroniser's status after each change, from the event loop, until the subscription ends;
    // nothing while the offline stack is not ready.
    virtual Subscription watchStatus(std::function<void(const HybridSyncStatus&)> listener) const = 0;
    // Puts the change back through the queue and runs a sync; succeeds only once the change has left
    // the queue of changes needing attention (an id no longer there succeeds at once).
    virtual QFuture<FailureOr<void>> retryOperation(const QString& id) = 0;
    // Gives up a change the cloud refused for good: it leaves the queue and is never sent. Fails for a
    // change that is not a dead letter of the school in effect.
    virtual FailureOr<void> discardOperation(const QString& id) = 0;
};

} // namespace morvik
