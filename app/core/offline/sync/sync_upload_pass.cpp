#include "app/core/offline/sync/sync_upload_pass.h"

#include "app/core/offline/sync/sync_failure_classification.h"

#include "morvik/platform/async_failure.h"

#include <QtCore/QMetaObject>

#include <algorithm>
#include <exception>
#include <utility>

namespace morvik {

namespace {

// Every staged item adds at most two writes to the batch (a delete and its deletion log entry).
static_assert(2 * SyncUploadPass::itemsPerCommit <= maxWritesPerCommit);

// The upload's error, or the exception it raised as one.
template <class Upload> std::optional<SyncUploadError> guarded(Upload upload) {
    try {
        return upload();
    } catch (const std::exception& raised) {
        const QString message = QString::fromUtf8(raised.what());
        return SyncUploadError{message, classifySyncFailure(message)};
    }
}

} // namespace

QFuture<void> SyncUploadPass::run(QObject* context, SyncQueueStore& queue, SyncItemUploader& uploader,
                                  SyncObservability& observability, SyncUploadPassHooks hooks) {
    auto pass = std::make_shared<SyncUploadPass>(context, queue, uploader, observability, std::move(hooks));
    pass->done_.start();
    QFuture<void> done = pass->done_.future();
    auto pending = queue.pending();
    if (!pending) {
        pass->finish(pending.failure().message);
        return done;
    }
    pass->items_ = std::move(*pending);
    pass->scheduleNext();
    return done;
}

SyncUploadPass::SyncUploadPass(QObject* context, SyncQueueStore& queue, SyncItemUploader& uploader,
                               SyncObservability& observability, SyncUploadPassHooks hooks)
    : context_(context), queue_(queue), uploader_(uploader), observability_(observability), hooks_(std::move(hooks)) {}

void SyncUploadPass::scheduleNext() {
    QMetaObject::invokeMethod(
        context_, [pass = shared_from_this()] { pass->step(); }, Qt::QueuedConnection);
}

void SyncUploadPass::step() {
    if (next_ == items_.size()) return finish();
    SyncMetrics& counters = observability_.session();
    const bool chunkStarts = next_ % chunkSize == 0;
    if (hooks_.paused() || (chunkStarts && !hooks_.online())) {
        if (!chunkStarts) ++counters.batchWrites; // the chunk cut short still goes out
        // What was staged goes out before the pass stops.
        if (auto committed = commitStaged(); !committed) return finish(committed.failure().message);
        return finish();
    }

    if (auto staged = stageItem(items_[next_]); !staged) return finish(staged.failure().message);
    ++next_;
    const bool chunkEnds = next_ % chunkSize == 0 || next_ == items_.size();
    if (chunkEnds && (staged_.size() >= static_cast<std::size_t>(itemsPerCommit) || next_ == items_.size()))
        if (auto committed = commitStaged(); !committed) return finish(committed.failure().message);
    const auto total = static_cast<double>(items_.size());
    const double progress = std::clamp(static_cast<double>(next_) / total * 0.4, 0.0, 1.0);
    observability_.setProgress(QStringLiteral("upload"), progress);
    hooks_.itemFinished(static_cast<qsizetype>(items_.size() - next_), progress);
    if (chunkEnds) ++counters.batchWrites;
    scheduleNext();
}

FailureOr<void> SyncUploadPass::stageItem(const SyncQueueItemModel& item) {
    const QString record = item.recordKey();
    if (heldRecords_.count(record)) return {};
    // A second change of the same entity is settled against the cloud copy the first one wrote.
    const bool entityStaged = std::any_of(staged_.begin(), staged_.end(), [&](const SyncQueueItemModel& other) {
        return other.entityType == item.entityType && other.entityId == item.entityId;
    });
    if (entityStaged) {
        if (auto committed = commitStaged(); !committed) return committed;
        if (heldRecords_.count(record)) return {}; // the first change was refused when sent alone
    }
    if (queue_.waitsForAuthor(item)) {
        heldRecords_.insert(record);
        return {};
    }

    SyncMetrics& counters = observability_.session();
    ++counters.uploadsAttempted;
    if (auto marked = queue_.markInProgress(item.id); !marked) return marked;
    const std::size_t stepsBefore = afterCommit_.size();
    const auto error = guarded([&] { return uploader_.stage(item, batch_, afterCommit_); });
    if (error) {
        afterCommit_.resize(stepsBefore);
        return recordFailure(item, *error);
    }
    // One step per staged item, so that a refused batch can be sent again item by item.
    if (afterCommit_.size() == stepsBefore) afterCommit_.push_back({});
    staged_.push_back(item);
    return {};
}

FailureOr<void> SyncUploadPass::commitStaged() {
    std::optional<WriteBatch> batch = std::exchange(batch_, std::nullopt);
    const std::vector<SyncQueueItemModel> items = std::exchange(staged_, {});
    const std::vector<std::function<void()>> steps = std::exchange(afterCommit_, {});
    if (items.empty()) return {};
    // A change cancelled while its write waited in the batch (its record deleted on this desk since)
    // must not go out: the batch is dropped and the others are sent on their own.
    std::vector<bool> cancelled(items.size(), false);
    bool anyCancelled = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto given = queue_.isCancelled(items[i].id);
        if (!given) return given.failure();
        cancelled[i] = *given;
        anyCancelled = anyCancelled || *given;
    }
    if (!anyCancelled && (!batch || batch->size() == 0 || batch->commit())) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (steps[i]) steps[i]();
            if (auto completed = completeItem(items[i]); !completed) return completed;
        }
        return {};
    }
    // The batch went out whole or not at all: each of its items is sent again on its own.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (cancelled[i]) continue;
        const SyncQueueItemModel& item = items[i];
        const auto error = guarded([&] { return uploader_.upload(item); });
        if (auto settled = error ? recordFailure(item, *error) : completeItem(item); !settled) return settled;
    }
    return {};
}

FailureOr<void> SyncUploadPass::completeItem(const SyncQueueItemModel& item) {
    if (hooks_.cloudAnswered) hooks_.cloudAnswered(std::nullopt);
    if (auto completed = queue_.markCompleted(item.id); !completed) return completed;
    SyncMetrics& counters = observability_.session();
    ++counters.uploadsSucceeded;
    ++counters.firestoreWrites;
    return {};
}

FailureOr<void> SyncUploadPass::recordFailure(const SyncQueueItemModel& item, const SyncUploadError& error) {
    heldRecords_.insert(item.recordKey());
    if (hooks_.cloudAnswered) hooks_.cloudAnswered(error.message);
    if (auto retried = queue_.markRetry(item.id, error.message, error.kind); !retried) return retried;
    SyncMetrics& counters = observability_.session();
    ++counters.uploadsFailed;
    ++counters.retriesScheduled;
    // Given up at once by its kind, or because this was its last allowed attempt; a transient failure
    // never uses one up.
    const bool countsRetry = error.kind != SyncFailureKind::unauthenticated && error.kind != SyncFailureKind::network;
    const bool deadLettered = error.kind == SyncFailureKind::permanent || error.kind == SyncFailureKind::cancelled ||
                              (countsRetry && item.retryCount + 1 > item.maxRetries);
    if (deadLettered) ++counters.deadLetterCount;

    SyncLogFields fields;
    fields.level = SyncLogLevel::warning;
    fields.entityType = item.entityType;
    fields.entityId = item.entityId;
    fields.details = Json{{"kind", toStd(syncFailureKindName(error.kind))}, {"retry", item.retryCount + 1}};
    recordSyncEvent(observability_.log(), QStringLiteral("sync.upload_failed"), error.message, fields);
    return {};
}

void SyncUploadPass::finish(const std::optional<QString>& error) {
    if (error) done_.setException(std::make_exception_ptr(AsyncFailure(*error)));
    done_.finish();
}

} // namespace morvik
