#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/offline/queue/sync_queue_operation.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

enum class SyncOperationStatus { pending, inProgress, failed, completed, paused, cancelled, deadLetter };

QString syncOperationStatusName(SyncOperationStatus status);
std::optional<SyncOperationStatus> syncOperationStatusFromName(const QString& name);

// Why an upload failed. `unauthenticated` waits for the user to sign in again instead of using up the
// item's retries.
enum class SyncFailureKind { temporary, permanent, network, conflict, cancelled, unknown, unauthenticated };

QString syncFailureKindName(SyncFailureKind kind);
std::optional<SyncFailureKind> syncFailureKindFromName(const QString& name);

// What `SyncQueueItemModel::copyWith` changes besides the status. A clear flag wins over a value
// given for the same field.
struct SyncQueueItemChanges {
    std::optional<qint64> retryCount;
    std::optional<QString> lastError;
    std::optional<QDateTime> nextRetryAt;
    std::optional<QDateTime> completedAt;
    std::optional<SyncFailureKind> failureKind;
    bool clearError = false;
    bool clearNextRetry = false;
};

// Who made a queued change: it is uploaded only while that user is signed in.
struct SyncQueueAuthor {
    QString uid;
    QString role;
    QString email; // shown while the change waits for its author; may be empty

    bool operator==(const SyncQueueAuthor&) const = default;
};

// One queued change that still has to reach the document database.
struct SyncQueueItemModel {
    QString id;
    QString entityType;
    SyncQueueOperation operation = SyncQueueOperation::upsert;
    QString entityId;
    Json payload = Json::object();
    QDateTime createdAt;
    QString schoolId;
    qint64 retryCount = 0;
    qint64 maxRetries = 8;
    std::optional<QString> lastError;
    std::optional<QDateTime> nextRetryAt;
    SyncQueuePriority priority = SyncQueuePriority::last;
    SyncOperationStatus status = SyncOperationStatus::pending;
    std::optional<QString> conflictId;
    std::optional<QDateTime> completedAt;
    QStringList dependsOn;
    QString deviceId;
    std::optional<QString> idempotencyKey;
    std::optional<QString> batchId;
    std::optional<QDateTime> pausedAt;
    std::optional<SyncFailureKind> failureKind;
    // The place of the change in the order the desk made its changes (0: queued before it was kept).
    qint64 sequence = 0;
    // None for a change queued before authors were kept: it uploads as whoever is signed in.
    std::optional<SyncQueueAuthor> author;
    // Transient failures (the cloud unreachable) in a row: they lengthen the back-off but never use up
    // the item's retries.
    qint64 transientFailures = 0;

    // The record the change is of: its changes upload one after another in the order they were made.
    QString recordKey() const;
    // Whether `other` is an earlier change of the desk than this one.
    bool isMadeAfter(const SyncQueueItemModel& other) const;

    SyncQueueItemModel copyWith(SyncOperationStatus newStatus, const SyncQueueItemChanges& changes = {}) const;

    bool operator==(const SyncQueueItemModel&) const = default;
};

// The map form: the 21 keys of the queue's first form in field order, then "sequence", "author" (a map of
// "uid", "role" and "email", or null) and "transientFailures"; dates as local ISO-8601 text or null, the
// operation as its stored text, the priority as its number.
Json syncQueueItemModelToJson(const SyncQueueItemModel& item);

// Reads a stored row, written by this version or an earlier one (see syncQueueOperationFromStored);
// missing or unreadable values take their defaults (`createdAt` now). A row without a text `id` fails.
FailureOr<SyncQueueItemModel> syncQueueItemModelFromJson(const Json& map, const QDateTime& now);

} // namespace morvik
