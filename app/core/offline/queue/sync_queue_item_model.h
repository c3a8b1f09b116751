#pragma once

#include "app/core/errors/failure_or.h"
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

// One queued change that still has to reach the document database.
struct SyncQueueItemModel {
    QString id;
    QString entityType;
    QString operation = QStringLiteral("UPSERT");
    QString entityId;
    Json payload = Json::object();
    QDateTime createdAt;
    QString schoolId;
    qint64 retryCount = 0;
    qint64 maxRetries = 8;
    std::optional<QString> lastError;
    std::optional<QDateTime> nextRetryAt;
    qint64 priority = 5;
    SyncOperationStatus status = SyncOperationStatus::pending;
    std::optional<QString> conflictId;
    std::optional<QDateTime> completedAt;
    QStringList dependsOn;
    QString deviceId;
    std::optional<QString> idempotencyKey;
    std::optional<QString> batchId;
    std::optional<QDateTime> pausedAt;
    std::optional<SyncFailureKind> failureKind;

    SyncQueueItemModel copyWith(SyncOperationStatus newStatus, const SyncQueueItemChanges& changes = {}) const;

    bool operator==(const SyncQueueItemModel&) const = default;
};

// The map form: exactly the 21 keys in field order, dates as local ISO-8601 text or null.
Json syncQueueItemModelToJson(const SyncQueueItemModel& item);

// Reads a stored row; missing or unreadable values take their defaults (`createdAt` now). A row
// without a text `id` fails.
FailureOr<SyncQueueItemModel> syncQueueItemModelFromJson(const Json& map, const QDateTime& now);

} // namespace morvik
