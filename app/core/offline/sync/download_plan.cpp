/*
 * Turns a stored checkpoint into the starting point of a collection's download, and a page just
 * read back into a checkpoint. The presence of an update time selects the document order on both
 * ways.
 */
#include "app/core/offline/sync/download_plan.h"

#include "app/core/offline/sync/sync_document_fields.h"

#include "morvik/platform/document_database.h"

namespace morvik {

DownloadPlan DownloadPlan::resuming(const SyncCheckpoint& checkpoint) {
    DownloadPlan plan;
    if (checkpoint.lastModifiedAt) plan.since = Timestamp::fromDateTime(*checkpoint.lastModifiedAt);
    // A finished download has no place to resume, so it keeps only the time as an exclusive bound.
    if (checkpoint.completed || !checkpoint.cursor) return plan;
    plan.cursor = checkpoint.cursor;
    // The cursor's own time: documents sharing it may lie on either side of the cursor.
    plan.includesSince = plan.since.has_value();
    plan.pagesBefore = checkpoint.page;
    return plan;
}

bool DownloadPlan::canStartAfter(const DocumentSnapshot& cursorDocument) const {
    if (!cursorDocument.exists()) return false;
    // Ordered by id, a document keeps its place whatever changes in it, so existing is enough.
    if (!since) return true;
    const DocumentValue updatedAt = cursorDocument.get(updatedAtField);
    // The checkpoint keeps the time to the millisecond.
    return updatedAt.isTimestamp() && updatedAt.toTimestamp().toMillisSinceEpoch() == since->toMillisSinceEpoch();
}

SyncCheckpoint progressCheckpoint(const SyncCheckpoint& stored, const DownloadPlan& plan,
                                  const DocumentSnapshot& lastDocument, int page,
                                  const std::optional<QDateTime>& deletionsSince, const QDateTime& now) {
    SyncCheckpointChanges changes;
    changes.cursor = std::optional<QString>(lastDocument.id());
    changes.deletionsSince = deletionsSince;
    changes.page = page;
    changes.clearError = true;
    std::optional<QDateTime> place;
    // An id-ordered download notes no time, since one would make its next run resume in
    // update-time order.
    if (plan.ordersByUpdateTime()) place = lastDocument.get(updatedAtField).toTimestamp().toDateTime();
    changes.lastModifiedAt = place;
    return stored.copyWith(false, changes, now);
}

} // namespace morvik
