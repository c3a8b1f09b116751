#pragma once

#include "app/features/offline/domain/offline_sync_repository.h"
#include "morvik/platform/subscription.h"

#include <QtCore/QObject>
#include <QtCore/QPromise>

#include <memory>
#include <optional>

namespace morvik {

class HybridOfflineBootstrap;
struct SyncQueueItemModel;

// The dashboard's view of the real outbound queue and synchroniser of the offline stack, for the
// school in effect: it lists and retries that school's changes only (with no school in effect, the
// changes that carry none), and a retry syncs that school. Every call reads the stack afresh; while
// the stack is not ready each one fails with `notReadyMessage`.
class OfflineSyncRepositoryImpl final : public OfflineSyncRepository {
public:
    static constexpr const char* notReadyMessage =
        "Offline sync is not available yet: the offline data store has not finished starting.";
    static constexpr const char* offlineMessage =
        "You are offline. The change stays in the queue and is sent when the connection returns.";

    OfflineSyncRepositoryImpl(HybridOfflineBootstrap& stack, std::optional<QString> schoolId);

    FailureOr<std::vector<SyncQueueItem>> getPendingItems() const override;
    FailureOr<OfflineSyncOverview> overview() const override;
    Subscription watchStatus(std::function<void(const HybridSyncStatus&)> listener) const override;
    QFuture<FailureOr<void>> retryOperation(const QString& id) override;
    FailureOr<void> discardOperation(const QString& id) override;

private:
    struct WaitingRetry {
        QString id;
        std::shared_ptr<QPromise<FailureOr<void>>> promise;
    };

    FailureOr<void> requireReady() const;
    // A sync asked for during a run would return at once without sending anything, so a retry waits
    // for the synchroniser to be idle before it starts its own.
    // One retry's sync at a time, so that none of them is swallowed by another's run.
    void syncWhenIdle(WaitingRetry retry);
    void startNextWhenIdle();
    bool isOfSchool(const SyncQueueItemModel& item) const;
    // The school in effect's queue item with that id while it still needs attention.
    FailureOr<std::optional<SyncQueueItemModel>> openItem(const QString& id) const;
    // After the sync: success once the item has left the queue, else why it is still there.
    FailureOr<void> outcomeOf(const QString& id) const;

    HybridOfflineBootstrap& stack_;
    const std::optional<QString> schoolId_;
    std::vector<WaitingRetry> waiting_;
    Subscription idleWatch_;
    bool retrySyncRunning_ = false;
    // Receives the end of a retry's sync; a repository dropped meanwhile drops the answer with it.
    QObject context_;
};

} // namespace morvik
