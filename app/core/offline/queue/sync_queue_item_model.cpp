#include "app/core/offline/queue/sync_queue_item_model.h"

#include "app/core/offline/sync/sync_map_fields.h"

#include <array>

namespace morvik {

namespace {

constexpr std::array<const char*, 7> statusNames = {"pending", "inProgress", "failed",    "completed",
                                                    "paused",  "cancelled",  "deadLetter"};
constexpr std::array<const char*, 7> failureKindNames = {"temporary", "permanent", "network",        "conflict",
                                                         "cancelled", "unknown",   "unauthenticated"};

template <class Enum, std::size_t N>
std::optional<Enum> enumFromName(const std::array<const char*, N>& names, const QString& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i])) return static_cast<Enum>(i);
    return std::nullopt;
}

} // namespace

QString syncOperationStatusName(SyncOperationStatus status) {
    return QString::fromLatin1(statusNames[static_cast<std::size_t>(status)]);
}

std::optional<SyncOperationStatus> syncOperationStatusFromName(const QString& name) {
    return enumFromName<SyncOperationStatus>(statusNames, name);
}

QString syncFailureKindName(SyncFailureKind kind) {
    return QString::fromLatin1(failureKindNames[static_cast<std::size_t>(kind)]);
}

std::optional<SyncFailureKind> syncFailureKindFromName(const QString& name) {
    return enumFromName<SyncFailureKind>(failureKindNames, name);
}

Json SyncQueueItemModel::toMap() const {
    using namespace syncmap;
    return {{"id", toStd(id)},
            {"entityType", toStd(entityType)},
            {"operation", toStd(operation)},
            {"entityId", toStd(entityId)},
            {"payload", payload},
            {"createdAt", dateJson(createdAt)},
            {"schoolId", toStd(schoolId)},
            {"retryCount", retryCount},
            {"maxRetries", maxRetries},
            {"lastError", textJson(lastError)},
            {"nextRetryAt", dateJson(nextRetryAt)},
            {"priority", priority},
            {"status", toStd(syncOperationStatusName(status))},
            {"conflictId", textJson(conflictId)},
            {"completedAt", dateJson(completedAt)},
            {"dependsOn", textListJson(dependsOn)},
            {"deviceId", toStd(deviceId)},
            {"idempotencyKey", textJson(idempotencyKey)},
            {"batchId", textJson(batchId)},
            {"pausedAt", dateJson(pausedAt)},
            {"failureKind", failureKind ? Json(toStd(syncFailureKindName(*failureKind))) : Json(nullptr)}};
}

FailureOr<SyncQueueItemModel> SyncQueueItemModel::fromMap(const Json& map, const QDateTime& now) {
    using namespace syncmap;
    const auto id = optionalText(map, "id");
    if (!id || id->isEmpty()) return GenericFailure(QStringLiteral("Sync queue item without id"));

    SyncQueueItemModel item;
    item.id = *id;
    item.entityType = textOr(map, "entityType", {});
    item.operation = textOr(map, "operation", QStringLiteral("UPSERT"));
    item.entityId = textOr(map, "entityId", {});
    if (const auto payload = map.find("payload"); payload != map.end() && payload->is_object()) item.payload = *payload;
    item.createdAt = optionalDate(map, "createdAt").value_or(now);
    item.schoolId = textOr(map, "schoolId", {});
    item.retryCount = integerOr(map, "retryCount", 0);
    item.maxRetries = integerOr(map, "maxRetries", 8);
    item.lastError = optionalText(map, "lastError");
    item.nextRetryAt = optionalDate(map, "nextRetryAt");
    item.priority = integerOr(map, "priority", 5);
    item.status = syncOperationStatusFromName(textOr(map, "status", {})).value_or(SyncOperationStatus::pending);
    item.conflictId = optionalText(map, "conflictId");
    item.completedAt = optionalDate(map, "completedAt");
    item.dependsOn = textList(map, "dependsOn");
    item.deviceId = textOr(map, "deviceId", {});
    item.idempotencyKey = optionalText(map, "idempotencyKey");
    item.batchId = optionalText(map, "batchId");
    item.pausedAt = optionalDate(map, "pausedAt");
    if (const auto kind = optionalText(map, "failureKind"))
        item.failureKind = syncFailureKindFromName(*kind).value_or(SyncFailureKind::unknown);
    return item;
}

SyncQueueItemModel SyncQueueItemModel::copyWith(SyncOperationStatus newStatus,
                                                const SyncQueueItemChanges& changes) const {
    SyncQueueItemModel copy = *this;
    copy.status = newStatus;
    if (changes.retryCount) copy.retryCount = *changes.retryCount;
    if (changes.clearError)
        copy.lastError.reset();
    else if (changes.lastError)
        copy.lastError = changes.lastError;
    if (changes.clearNextRetry)
        copy.nextRetryAt.reset();
    else if (changes.nextRetryAt)
        copy.nextRetryAt = changes.nextRetryAt;
    if (changes.completedAt) copy.completedAt = changes.completedAt;
    if (changes.failureKind) copy.failureKind = changes.failureKind;
    return copy;
}

} // namespace morvik
