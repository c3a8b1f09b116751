/*
 * Converts sync queue items to and from their stored JSON and holds the rules for comparing and
 * updating them. Status and failure kind travel as names, through tables that both directions
 * share. A missing or empty id is the one failure reading returns itself; other fields fall back
 * to a default or stay empty, so an incomplete item can still be kept. copyWith leaves the item
 * alone and gives a changed copy, which the caller has to put to use.
 */
#include "app/core/offline/queue/sync_queue_item_model.h"

#include "app/core/offline/sync/sync_map_fields.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {

// A stored queue holds these names: after a rename here, items saved under the old name are read
// as pending.
const EnumNames<SyncOperationStatus> statusNames{
    {SyncOperationStatus::pending, "pending"},       {SyncOperationStatus::inProgress, "inProgress"},
    {SyncOperationStatus::failed, "failed"},         {SyncOperationStatus::completed, "completed"},
    {SyncOperationStatus::paused, "paused"},         {SyncOperationStatus::cancelled, "cancelled"},
    {SyncOperationStatus::deadLetter, "deadLetter"},
};

const EnumNames<SyncFailureKind> failureKindNames{
    {SyncFailureKind::temporary, "temporary"},
    {SyncFailureKind::permanent, "permanent"},
    {SyncFailureKind::network, "network"},
    {SyncFailureKind::conflict, "conflict"},
    {SyncFailureKind::cancelled, "cancelled"},
    {SyncFailureKind::unknown, "unknown"},
    {SyncFailureKind::unauthenticated, "unauthenticated"},
};

} // namespace

QString syncOperationStatusName(SyncOperationStatus status) {
    return statusNames.name(status);
}

std::optional<SyncOperationStatus> syncOperationStatusFromName(const QString& name) {
    return statusNames.find(name);
}

QString syncFailureKindName(SyncFailureKind kind) {
    return failureKindNames.name(kind);
}

std::optional<SyncFailureKind> syncFailureKindFromName(const QString& name) {
    return failureKindNames.find(name);
}

Json syncQueueItemModelToJson(const SyncQueueItemModel& item) {
    using namespace syncmap;
    // Priority is stored as its number, while operation, status and failure kind are stored by
    // name; renumbering SyncQueuePriority would change what items already stored mean.
    return {{"id", toStd(item.id)},
            {"entityType", toStd(item.entityType)},
            {"operation", toStd(syncQueueOperationNames.name(item.operation))},
            {"entityId", toStd(item.entityId)},
            {"payload", item.payload},
            {"createdAt", dateJson(item.createdAt)},
            {"schoolId", toStd(item.schoolId)},
            {"retryCount", item.retryCount},
            {"maxRetries", item.maxRetries},
            {"lastError", textJson(item.lastError)},
            {"nextRetryAt", dateJson(item.nextRetryAt)},
            {"priority", static_cast<qint64>(item.priority)},
            {"status", toStd(syncOperationStatusName(item.status))},
            {"conflictId", textJson(item.conflictId)},
            {"completedAt", dateJson(item.completedAt)},
            {"dependsOn", textListJson(item.dependsOn)},
            {"deviceId", toStd(item.deviceId)},
            {"idempotencyKey", textJson(item.idempotencyKey)},
            {"batchId", textJson(item.batchId)},
            {"pausedAt", dateJson(item.pausedAt)},
            {"failureKind", item.failureKind ? Json(toStd(syncFailureKindName(*item.failureKind))) : Json(nullptr)},
            {"sequence", item.sequence},
            {"author", item.author ? Json{{"uid", toStd(item.author->uid)},
                                          {"role", toStd(item.author->role)},
                                          {"email", toStd(item.author->email)}}
                                   : Json(nullptr)},
            {"transientFailures", item.transientFailures}};
}

FailureOr<SyncQueueItemModel> syncQueueItemModelFromJson(const Json& map, const QDateTime& now) {
    JsonFieldReader read(map);
    const auto id = read.optionalText("id");
    // recordKey falls back on the id when no entity is named, so empty ids would make unrelated
    // items share one key.
    if (!id || id->isEmpty()) return GenericFailure(QStringLiteral("Sync queue item without id"));

    SyncQueueItemModel item;
    item.id = *id;
    item.entityType = read.text("entityType");
    item.operation = syncQueueOperationFromStored(read.text("operation", QStringLiteral("UPSERT")));
    item.entityId = read.text("entityId");
    item.payload = read.map("payload");
    // An item without a creation time counts as made now, so among items of equal sequence it
    // comes after those with a past time.
    item.createdAt = read.optionalTime("createdAt").value_or(now);
    item.schoolId = read.text("schoolId");
    item.retryCount = read.integer("retryCount", 0, RealNumbers::cutToWhole);
    item.maxRetries = read.integer("maxRetries", 8, RealNumbers::cutToWhole);
    item.lastError = read.optionalText("lastError");
    item.nextRetryAt = read.optionalTime("nextRetryAt");
    item.priority = static_cast<SyncQueuePriority>(
        read.integer("priority", static_cast<qint64>(SyncQueuePriority::last), RealNumbers::cutToWhole));
    item.status = syncOperationStatusFromName(read.text("status")).value_or(SyncOperationStatus::pending);
    item.conflictId = read.optionalText("conflictId");
    item.completedAt = read.optionalTime("completedAt");
    item.dependsOn = read.textList("dependsOn");
    item.deviceId = read.text("deviceId");
    item.idempotencyKey = read.optionalText("idempotencyKey");
    item.batchId = read.optionalText("batchId");
    item.pausedAt = read.optionalTime("pausedAt");
    // No stored kind leaves failureKind empty, while a name the table lacks becomes unknown, so
    // the item still shows that a failure was recorded.
    if (const auto kind = read.optionalText("failureKind"))
        item.failureKind = syncFailureKindFromName(*kind).value_or(SyncFailureKind::unknown);
    item.sequence = read.integer("sequence", 0, RealNumbers::cutToWhole);
    // The author is kept only with a non-empty uid; a role or email without one is dropped, so the
    // item has no author rather than a partial one.
    if (const auto author = map.find("author"); author != map.end() && author->is_object()) {
        JsonFieldReader readAuthor(*author);
        if (const auto uid = readAuthor.optionalText("uid"); uid && !uid->isEmpty())
            item.author = SyncQueueAuthor{*uid, readAuthor.text("role"), readAuthor.text("email")};
    }
    item.transientFailures = read.integer("transientFailures", 0, RealNumbers::cutToWhole);
    return item;
}

QString SyncQueueItemModel::recordKey() const {
    // A change that names no record is a record of its own.
    if (entityId.isEmpty()) return QStringLiteral("item\x1f") + id;
    // The separator keeps the two parts apart: without it, type "ab" with id "c" and type "a" with
    // id "bc" would give the same key.
    return entityType + QChar(0x1f) + entityId;
}

// Orders two changes by sequence first: with 0 and 5 the second is the later one whatever their
// times say, and createdAt is compared only when the sequences are equal.
bool SyncQueueItemModel::isMadeAfter(const SyncQueueItemModel& other) const {
    // Changes queued before the order was kept (0) are the older ones; among them the time decides.
    if (sequence != other.sequence) return sequence > other.sequence;
    // Strictly later: with equal sequence and time, neither item is made after the other.
    return createdAt > other.createdAt;
}

SyncQueueItemModel SyncQueueItemModel::copyWith(SyncOperationStatus newStatus,
                                                const SyncQueueItemChanges& changes) const {
    // What the changes do not name carries over, sequence included, so the copy keeps its place in
    // the order.
    SyncQueueItemModel copy = *this;
    copy.status = newStatus;
    if (changes.retryCount) copy.retryCount = *changes.retryCount;
    // Clearing wins over setting: with clearError true, a lastError given alongside is ignored.
    // The flag is needed because an empty lastError in the changes means the old one stays.
    if (changes.clearError)
        copy.lastError.reset();
    else if (changes.lastError)
        copy.lastError = changes.lastError;
    // Same rule as for the error: a new status alone does not remove a planned retry, so the
    // caller has to set clearNextRetry.
    if (changes.clearNextRetry)
        copy.nextRetryAt.reset();
    else if (changes.nextRetryAt)
        copy.nextRetryAt = changes.nextRetryAt;
    // This time and the failure kind can be replaced but not emptied here; without a new value the
    // copy keeps the old one.
    if (changes.completedAt) copy.completedAt = changes.completedAt;
    if (changes.failureKind) copy.failureKind = changes.failureKind;
    return copy;
}

} // namespace morvik
