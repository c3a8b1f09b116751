#pragma once

#include "app/core/offline/queue/sync_queue_item_model.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// One change of the outbound queue as the offline dashboard shows it.
struct SyncQueueItem {
    QString id;
    QString entityType;
    QString operation;
    // The record as JSON text.
    QString payloadJson;
    QDateTime createdAt;
    qint64 retryCount = 0;
    std::optional<QString> lastError;
    // Pending, failed, held for sign-in or given up (dead letter).
    SyncOperationStatus status = SyncOperationStatus::pending;
    // Who must sign in before the change is sent (the author's e-mail, else uid); none when it may go.
    std::optional<QString> waitingFor;

    static SyncQueueItem fromQueueItem(const SyncQueueItemModel& item, bool waitsForAuthor = false);

    QString toString() const;

    bool operator==(const SyncQueueItem&) const = default;
};

} // namespace morvik
