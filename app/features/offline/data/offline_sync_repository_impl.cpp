/*
 * Reads the outbound queue for one school and drives retries through the synchroniser. The listing
 * takes the whole queue and filters it here, by status and by school. A retry first puts its
 * change back in the queue, then joins a waiting list whose entries each get a sync run of their
 * own, one after another. When that run ends the queue is read again, and what is found there
 * decides the answer. The waiting list, the idle watch and the running flag are shared by all
 * retries, and startNextWhenIdle is the one place that starts a run.
 */
#include "app/features/offline/data/offline_sync_repository_impl.h"

#include "app/core/async/future_outcome.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/core/offline/queue/sync_queue_store.h"

#include <algorithm>

namespace morvik {

namespace {

// Written as an exclusion, so a status added later counts as needing attention until it is named
// here.
bool needsAttention(SyncOperationStatus status) {
    return status != SyncOperationStatus::completed && status != SyncOperationStatus::cancelled;
}

QFuture<FailureOr<void>> answered(FailureOr<void> outcome) {
    return QtFuture::makeReadyFuture(std::move(outcome));
}

} // namespace

OfflineSyncRepositoryImpl::OfflineSyncRepositoryImpl(HybridOfflineBootstrap& stack, std::optional<QString> schoolId)
    : stack_(stack), schoolId_(std::move(schoolId)) {}

bool OfflineSyncRepositoryImpl::isOfSchool(const SyncQueueItemModel& item) const {
    return item.schoolId == schoolId_.value_or(QString());
}

FailureOr<void> OfflineSyncRepositoryImpl::requireReady() const {
    if (!stack_.isReady()) return GenericFailure(QString::fromUtf8(notReadyMessage));
    return {};
}

FailureOr<std::vector<SyncQueueItem>> OfflineSyncRepositoryImpl::getPendingItems() const {
    if (auto ready = requireReady(); !ready) return ready.failure();
    auto all = stack_.syncQueue().allItems();
    if (!all) return all.failure();
    std::vector<SyncQueueItemModel> open;
    std::copy_if(all->begin(), all->end(), std::back_inserter(open),
                 [this](const SyncQueueItemModel& item) { return needsAttention(item.status) && isOfSchool(item); });
    // A stable sort keeps changes with the same creation time in the order in which the queue
    // returned them.
    std::stable_sort(open.begin(), open.end(), [](const SyncQueueItemModel& a, const SyncQueueItemModel& b) {
        return a.createdAt < b.createdAt;
    });
    std::vector<SyncQueueItem> items;
    items.reserve(open.size());
    const SyncQueueStore& queue = stack_.syncQueue();
    std::transform(open.begin(), open.end(), std::back_inserter(items), [&](const SyncQueueItemModel& item) {
        return SyncQueueItem::fromQueueItem(item, queue.waitsForAuthor(item));
    });
    return items;
}

FailureOr<OfflineSyncOverview> OfflineSyncRepositoryImpl::overview() const {
    if (auto ready = requireReady(); !ready) return ready.failure();
    return OfflineSyncOverview{.status = stack_.syncManager().currentStatus(),
                               .statistics = stack_.observability().statistics()};
}

Subscription OfflineSyncRepositoryImpl::watchStatus(std::function<void(const HybridSyncStatus&)> listener) const {
    // An empty subscription stands for "not ready" here, so a caller has to ask again once the
    // stack is up.
    if (!stack_.isReady()) return Subscription();
    return stack_.syncManager().statusStream().listen(std::move(listener));
}

// Does not check readiness itself; retryOperation and discardOperation do so before they call it.
// A failure means that the queue could not be read, while an empty optional means that no open
// change of this school has that id.
FailureOr<std::optional<SyncQueueItemModel>> OfflineSyncRepositoryImpl::openItem(const QString& id) const {
    auto all = stack_.syncQueue().allItems();
    if (!all) return all.failure();
    const auto found = std::find_if(all->begin(), all->end(), [this, &id](const SyncQueueItemModel& item) {
        return item.id == id && needsAttention(item.status) && isOfSchool(item);
    });
    if (found == all->end()) return std::optional<SyncQueueItemModel>();
    return std::optional<SyncQueueItemModel>(*found);
}

QFuture<FailureOr<void>> OfflineSyncRepositoryImpl::retryOperation(const QString& id) {
    if (auto ready = requireReady(); !ready) return answered(ready.failure());
    auto item = openItem(id);
    if (!item) return answered(item.failure());
    // Already sent (or withdrawn), or another school's: nothing is left to retry here.
    if (!*item) return answered({});

    SyncQueueStore& queue = stack_.syncQueue();
    // A dead letter has to be requeued, while a change in another open status only needs its next
    // attempt brought forward.
    if ((*item)->status == SyncOperationStatus::deadLetter) {
        if (auto requeued = queue.requeueDeadLetter(id); !requeued) return answered(requeued.failure());
    } else if (auto due = queue.retryNow(id); !due) {
        // A change waiting out its back-off is asked for now.
        return answered(due.failure());
    }
    // Requeued first, so the change still goes out by itself once the machine is back online.
    if (!stack_.connectivity().online()) return answered(NetworkFailure(QString::fromUtf8(offlineMessage)));

    // QPromise can only be moved, and the waiting entry is copied into the completion handler,
    // hence the shared pointer. The future is taken before the promise is handed over, because the
    // local pointer is empty after the move.
    auto promise = std::make_shared<QPromise<FailureOr<void>>>();
    promise->start();
    QFuture<FailureOr<void>> answer = promise->future();
    syncWhenIdle({.id = id, .promise = std::move(promise)});
    return answer;
}

FailureOr<void> OfflineSyncRepositoryImpl::discardOperation(const QString& id) {
    if (auto ready = requireReady(); !ready) return ready;
    auto item = openItem(id);
    if (!item) return item.failure();
    // An unknown id and another school's change end here as well, with the same message as a
    // change that is still being tried.
    if (!*item || (*item)->status != SyncOperationStatus::deadLetter)
        return GenericFailure(QStringLiteral("Only a change the server refused can be discarded."));
    auto discarded = stack_.syncQueue().discardDeadLetter(id);
    if (!discarded) return discarded.failure();
    return {};
}

void OfflineSyncRepositoryImpl::syncWhenIdle(WaitingRetry retry) {
    waiting_.push_back(std::move(retry));
    startNextWhenIdle();
}

// Called when a retry is added, when the watched status changes and when a retry's run ends. It
// can be called at any time: it does nothing while a retry's run is under way or nobody waits.
void OfflineSyncRepositoryImpl::startNextWhenIdle() {
    if (retrySyncRunning_ || waiting_.empty()) return;
    if (stack_.syncManager().currentStatus().isRunning) {
        // One watch serves the whole waiting list, however many retries are added during the same
        // foreign run.
        if (idleWatch_.isActive()) return;
        // Events arrive late, so the synchroniser itself is asked whether the run is over.
        idleWatch_ = stack_.syncManager().statusStream().listen([this](const HybridSyncStatus&) {
            if (!stack_.syncManager().currentStatus().isRunning) startNextWhenIdle();
        });
        return;
    }
    idleWatch_.cancel();
    WaitingRetry retry = waiting_.front();
    waiting_.erase(waiting_.begin());
    retrySyncRunning_ = true;
    // The run's own result is not looked at; outcomeOf judges by the queue. The last call keeps
    // the list moving: with A and B waiting, B's sync starts only after A has been answered, and
    // without that call B would stay in the list.
    whenFinished<void>(stack_.syncManager().syncAll(schoolId_), &context_, [this, retry](const QFuture<void>&) {
        retrySyncRunning_ = false;
        retry.promise->addResult(outcomeOf(retry.id));
        retry.promise->finish();
        startNextWhenIdle();
    });
}

FailureOr<void> OfflineSyncRepositoryImpl::outcomeOf(const QString& id) const {
    auto item = openItem(id);
    if (!item) return item.failure();
    if (!*item) return {};
    const SyncQueueItemModel& left = **item;
    QString reason = QStringLiteral("The change was not sent and is still in the queue (%1).")
                         .arg(syncOperationStatusName(left.status));
    if (left.lastError) reason += QStringLiteral(" Last error: ") + *left.lastError;
    // The time is given for failed changes only; one left on a change in another status is not
    // reported.
    if (left.nextRetryAt && left.status == SyncOperationStatus::failed)
        reason += QStringLiteral(" Next attempt at ") + left.nextRetryAt->toString(QStringLiteral("HH:mm:ss")) + '.';
    // The run's error is added too, as the change may carry none of its own to explain why it
    // stayed.
    if (const auto& runError = stack_.syncManager().currentStatus().lastError)
        reason += QStringLiteral(" Sync: ") + *runError;
    return ServerFailure(reason);
}

} // namespace morvik
