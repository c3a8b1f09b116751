#include "app/core/offline/sync/sync_upload_pass.h"

#include "app/core/offline/sync/sync_failure_classification.h"

#include "morvik/platform/async_failure.h"

#include <QtCore/QMetaObject>

#include <algorithm>
#include <exception>

namespace morvik {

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
    if (chunkStarts && (hooks_.paused() || !hooks_.online())) return finish();
    if (!chunkStarts && hooks_.paused()) {
        ++counters.batchWrites; // the chunk cut short still went out
        return finish();
    }

    if (auto uploaded = uploadItem(items_[next_]); !uploaded) return finish(uploaded.failure().message);
    ++next_;
    const auto total = static_cast<double>(items_.size());
    const double progress = std::clamp(static_cast<double>(next_) / total * 0.4, 0.0, 1.0);
    observability_.setProgress(QStringLiteral("upload"), progress);
    hooks_.itemFinished(static_cast<qsizetype>(items_.size() - next_), progress);
    if (next_ % chunkSize == 0 || next_ == items_.size()) ++counters.batchWrites;
    scheduleNext();
}

FailureOr<void> SyncUploadPass::uploadItem(const SyncQueueItemModel& item) {
    SyncMetrics& counters = observability_.session();
    ++counters.uploadsAttempted;
    if (auto marked = queue_.markInProgress(item.id); !marked) return marked;
    std::optional<SyncUploadError> error;
    try {
        error = uploader_.upload(item);
    } catch (const std::exception& raised) {
        const QString message = QString::fromUtf8(raised.what());
        error = SyncUploadError{message, classifySyncFailure(message)};
    }
    if (error) return recordFailure(item, *error);
    if (auto completed = queue_.markCompleted(item.id); !completed) return completed;
    ++counters.uploadsSucceeded;
    ++counters.firestoreWrites;
    return {};
}

FailureOr<void> SyncUploadPass::recordFailure(const SyncQueueItemModel& item, const SyncUploadError& error) {
    if (auto retried = queue_.markRetry(item.id, error.message, error.kind); !retried) return retried;
    SyncMetrics& counters = observability_.session();
    ++counters.uploadsFailed;
    ++counters.retriesScheduled;
    // Given up at once by its kind, or because this was its last allowed attempt.
    const bool deadLettered = error.kind == SyncFailureKind::permanent || error.kind == SyncFailureKind::cancelled ||
                              (error.kind != SyncFailureKind::unauthenticated && item.retryCount + 1 > item.maxRetries);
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
