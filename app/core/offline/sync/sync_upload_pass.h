#pragma once

#include "app/core/offline/sync/sync_item_uploader.h"
#include "app/core/offline/queue/sync_queue_store.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QPromise>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace morvik {

struct SyncUploadPassHooks {
    std::function<bool()> paused;
    std::function<bool()> online;
    // After each item, uploaded or failed: how many of the pass's items are left and the run's
    // progress (items done / items × 0.4).
    std::function<void(qsizetype remaining, double progress)> itemFinished;
    // After each item's cloud call: the failure's text, or none when the cloud took it.
    std::function<void(const std::optional<QString>& failure)> cloudAnswered = {};
};

// One walk over the queue's eligible items, in chunks of 25, one item per turn of the event loop, so
// the user interface stays live and a pause between two items takes effect. A pause or a lost
// connection stops the pass before a chunk; within a chunk only a pause stops it, after the item
// under way. A failed item is scheduled for retry or given up through the queue and the pass goes
// on; the pass itself fails only when the queue cannot be read or written. An item made by a user
// who is not signed in is left waiting; an item that fails or waits holds back the later changes of
// its record for the rest of the pass, so that they never overtake it.
//
// The cloud writes of consecutive chunks go out in one write batch of at most `itemsPerCommit` items,
// committed at the end of the chunk that fills it or of the last chunk (or when the pass stops, or
// before a second change of an entity already in it): each commit is one wait for the disk, so fewer
// and larger commits upload faster. Its items are completed in the queue only after that commit. A
// batch the cloud refuses is sent again item by item, so one rejected item fails alone; so is a batch
// holding an item cancelled while it waited (its record deleted since), which is left out.
class SyncUploadPass : public std::enable_shared_from_this<SyncUploadPass> {
public:
    static constexpr int chunkSize = 25;
    // Four chunks: well within the writes one commit may hold, and short enough for a turn of the event loop.
    static constexpr int itemsPerCommit = 4 * chunkSize;

    // The steps run on the event loop of `context`; when it goes first the pass is abandoned.
    static QFuture<void> run(QObject* context, SyncQueueStore& queue, SyncItemUploader& uploader,
                             SyncObservability& observability, SyncUploadPassHooks hooks);

    SyncUploadPass(QObject* context, SyncQueueStore& queue, SyncItemUploader& uploader,
                   SyncObservability& observability, SyncUploadPassHooks hooks);

private:
    void scheduleNext();
    void step();
    FailureOr<void> stageItem(const SyncQueueItemModel& item);
    // Commits the staged batch and completes its items; item by item when the batch is refused.
    FailureOr<void> commitStaged();
    FailureOr<void> completeItem(const SyncQueueItemModel& item);
    FailureOr<void> recordFailure(const SyncQueueItemModel& item, const SyncUploadError& error);
    void finish(const std::optional<QString>& error = std::nullopt);

    QObject* context_;
    SyncQueueStore& queue_;
    SyncItemUploader& uploader_;
    SyncObservability& observability_;
    SyncUploadPassHooks hooks_;
    std::vector<SyncQueueItemModel> items_;
    std::size_t next_ = 0;
    // The records whose later changes wait for the next pass.
    std::set<QString> heldRecords_;
    // The items whose writes are in the batch, and what each leaves to do after its commit.
    std::optional<WriteBatch> batch_;
    std::vector<SyncQueueItemModel> staged_;
    std::vector<std::function<void()>> afterCommit_;
    QPromise<void> done_;
};

} // namespace morvik
