/*
 * Turns a stored queue item into the flat record that the dashboard shows, and prints such a
 * record as one line of text. The operation becomes its name and the payload becomes JSON text, so
 * the screen needs no access to the queue's own model.
 */
#include "app/features/offline/domain/sync_queue_item.h"

#include "app/core/utils/date_time_text.h"

namespace morvik {

SyncQueueItem SyncQueueItem::fromQueueItem(const SyncQueueItemModel& item, bool waitsForAuthor) {
    std::optional<QString> waitingFor;
    // Both conditions are needed: a change that waits but has no author recorded leaves waitingFor
    // empty, and so does an authored change that is free to go.
    if (waitsForAuthor && item.author)
        waitingFor = item.author->email.isEmpty() ? item.author->uid : item.author->email;
    return {.id = item.id,
            .entityType = item.entityType,
            .operation = syncQueueOperationNames.name(item.operation),
            .payloadJson = QString::fromStdString(item.payload.dump()),
            .createdAt = item.createdAt,
            .retryCount = item.retryCount,
            .lastError = item.lastError,
            .status = item.status,
            .waitingFor = waitingFor};
}

// The text leaves out waitingFor, so two items that differ only there compare unequal but print
// alike.
QString SyncQueueItem::toString() const {
    return QStringLiteral("SyncQueueItem(id: ") + id + QStringLiteral(", entityType: ") + entityType +
           QStringLiteral(", operation: ") + operation + QStringLiteral(", payloadJson: ") + payloadJson +
           QStringLiteral(", createdAt: ") + isoDateTimeText(createdAt) + QStringLiteral(", retryCount: ") +
           QString::number(retryCount) + QStringLiteral(", lastError: ") + lastError.value_or(QStringLiteral("null")) +
           QStringLiteral(", status: ") + syncOperationStatusName(status) + QStringLiteral(")");
}

} // namespace morvik
