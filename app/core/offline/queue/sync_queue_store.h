#pragma once

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/queue/sync_queue_item_model.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/uuid.h"

#include <chrono>
#include <functional>
#include <set>
#include <vector>

namespace morvik {

// The durable outbound queue: one row of table `syncQueue` per change that still has to reach the
// document database. It keeps no copy of the items; every operation reads the table afresh. An
// operation on an id without a row does nothing.
class SyncQueueStore {
public:
    using IdSource = std::function<QString()>;
    // The user signed in to the cloud now, none while nobody is.
    using AuthorSource = std::function<std::optional<SyncQueueAuthor>()>;
    // The longest wait after a transient failure: the outage may end at any moment.
    static constexpr std::chrono::seconds transientBackoffCap{300};

    explicit SyncQueueStore(LocalDatabase& db, const Clock& clock = Clock::system(), IdSource newId = newUuidV4,
                            qint64 maxRetries = 8, std::chrono::seconds retention = std::chrono::seconds(86400));

    // Who the items queued from now on are made by, and who uploads may run for (no source: nobody).
    void setAuthorSource(AuthorSource source) { authorSource_ = std::move(source); }
    std::optional<SyncQueueAuthor> signedInAuthor() const;
    // Whether the item waits for another user to sign in: it has an author who is not signed in now.
    bool waitsForAuthor(const SyncQueueItemModel& item) const;

    // Adds a pending item, made by the signed-in user and after every item queued before, and returns
    // its id. With a non-empty `idempotencyKey` already carried by an
    // item that is neither cancelled nor dead, that item's id is returned and nothing is added.
    FailureOr<QString> enqueue(const QString& entityId, const QString& entityType, SyncQueueOperation operation,
                               const Json& payload, SyncQueuePriority priority, const QString& schoolId,
                               const std::optional<QString>& idempotencyKey = std::nullopt);

    // The items that may be uploaded now, lowest priority first, then oldest first: pending or failed,
    // due (no retry time or one not later than now), and every item they depend on completed. The
    // changes of one record come in the order they were made, and one that may not go now (waiting
    // out its back-off, uploading, held for sign-in) holds back the later ones; a dead letter holds
    // back nothing. Empty while the queue is paused.
    FailureOr<std::vector<SyncQueueItemModel>> pending() const;
    FailureOr<std::vector<SyncQueueItemModel>> allItems() const;

    FailureOr<void> markInProgress(const QString& id);
    FailureOr<void> markCompleted(const QString& id);
    // Records a failed attempt. `permanent` and `cancelled` give the item up at once; `unauthenticated`
    // holds it (paused, its retries untouched) until `resumeAfterSignIn`; `network` (the cloud not
    // reached) schedules the next attempt after `exponentialBackoff` of its transient failures in a
    // row, at most `transientBackoffCap`, its retries untouched; anything else schedules the next
    // attempt after `exponentialBackoff`, or gives up once the item's retries are used.
    FailureOr<void> markRetry(const QString& id, const QString& error, SyncFailureKind kind);
    FailureOr<void> markDeadLetter(const QString& id, const QString& error, SyncFailureKind kind);

    // Sets interrupted uploads back to pending; returns how many.
    FailureOr<int> rollbackInProgress();
    // Hard-deletes every completed or cancelled item.
    FailureOr<void> clearCompleted();
    // Hard-deletes completed or cancelled items finished before the retention; returns how many.
    FailureOr<int> cleanup();
    // The items still needing attention (all but completed and cancelled, dead letters included).
    FailureOr<qsizetype> count() const;

    // Gives up the entity's live items (every state but completed and cancelled) with one of the
    // operations, all of them when none is named: they become cancelled, finished now, and are never
    // uploaded. Returns how many.
    FailureOr<int> cancelEntityItems(const QString& entityType, const QString& entityId,
                                     const std::vector<SyncQueueOperation>& operations = {});
    // Whether the item was cancelled (false for an id without a row): an upload under way checks it
    // before its write goes out.
    FailureOr<bool> isCancelled(const QString& id) const;
    // The ids of the entities of a type that have a live item.
    FailureOr<std::set<QString>> liveEntityIds(const QString& entityType) const;

    // Puts a dead letter back into the queue as a fresh pending item (its retries start again, its
    // last error stays for display). False when the item is not a dead letter.
    FailureOr<bool> requeueDeadLetter(const QString& id);
    // Gives a dead letter up for good: it becomes cancelled and is never uploaded. False when the item
    // is not a dead letter.
    FailureOr<bool> discardDeadLetter(const QString& id);
    // Releases the items held because the upload was not signed in; returns how many.
    FailureOr<int> resumeAfterSignIn();
    // Makes a pending or failed item due now, ending the wait of its back-off (its retries and last
    // error stay). False when the item is in another state.
    FailureOr<bool> retryNow(const QString& id);
    // The cloud is reachable again: every item waiting out the back-off of a `network` failure is due
    // now (its last error and its failures in a row stay); waits for other failures are kept.
    // Returns how many.
    FailureOr<int> endNetworkWaits();

    // Makes the queue's rewrites wait while the hold lives (see LocalRewriteHold).
    [[nodiscard]] LocalRewriteHold holdRewrites() { return db_.holdRewrites(); }

    // Stops handing out items for the life of the process.
    bool pauseQueue();
    bool isPaused() const { return paused_; }

    // 2 to the power min(attempt, 12) seconds, whole seconds, clamped to 1..3600.
    static std::chrono::seconds exponentialBackoff(int attempt);

private:
    FailureOr<std::optional<SyncQueueItemModel>> item(const QString& id) const;
    // Writes a stored item back; its row keeps the operation's text as it was spelled when queued.
    FailureOr<void> write(const SyncQueueItemModel& item);
    // Merges `fields` over the stored row; nothing happens when there is no such row.
    FailureOr<void> changeFields(const QString& id, Json fields);
    // Reads the item, changes it and writes it back; nothing happens when there is no such row.
    FailureOr<void> change(const QString& id, const std::function<SyncQueueItemModel(const SyncQueueItemModel&)>& how);

    qint64 nextSequence();

    LocalDatabase& db_;
    const Clock& clock_;
    IdSource newId_;
    AuthorSource authorSource_;
    // The next item's place in the order; read from the stored items at the first enqueue.
    std::optional<qint64> nextSequence_;
    qint64 maxRetries_;
    std::chrono::seconds retention_;
    bool paused_ = false;
};

} // namespace morvik
