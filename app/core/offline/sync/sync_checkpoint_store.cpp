/*
 * Keeps the download's place per school and collection as a row in `syncMeta`. The mark methods
 * share one path: `current` loads the stored checkpoint or starts a fresh one, `copyWith` lays the
 * changes over it, and `save` writes the whole result back. For the times and the cursor, the
 * outer optional of a change says whether the field is touched and the inner one what it becomes,
 * so a field can be emptied as well as kept.
 */
#include "app/core/offline/sync/sync_checkpoint_store.h"

#include "app/core/offline/sync/sync_map_fields.h"
#include "app/core/utils/field_reader.h"

namespace morvik {

QString SyncCheckpoint::id() const {
    return QStringLiteral("checkpoint_") + schoolId + u'_' + collection;
}

SyncCheckpoint SyncCheckpoint::copyWith(bool isCompleted, const SyncCheckpointChanges& changes,
                                        const QDateTime& now) const {
    SyncCheckpoint copy = *this;
    copy.completed = isCompleted;
    if (changes.lastModifiedAt) copy.lastModifiedAt = *changes.lastModifiedAt;
    // Clearing wins over a cursor given in the same changes.
    if (changes.clearCursor)
        copy.cursor.reset();
    else if (changes.cursor)
        copy.cursor = *changes.cursor;
    if (changes.deletionsSince) copy.deletionsSince = *changes.deletionsSince;
    if (changes.page) copy.page = *changes.page;
    // Unlike the other fields, the old error is not carried over: changes that give none drop it,
    // with or without `clearError`.
    copy.lastError = changes.clearError ? std::nullopt : changes.lastError;
    copy.updatedAt = now;
    return copy;
}

Json syncCheckpointToJson(const SyncCheckpoint& checkpoint) {
    using namespace syncmap;
    return {{"id", toStd(checkpoint.id())},
            {"kind", "sync_checkpoint"},
            {"collection", toStd(checkpoint.collection)},
            {"schoolId", toStd(checkpoint.schoolId)},
            {"lastModifiedAt", dateJson(checkpoint.lastModifiedAt)},
            {"cursor", textJson(checkpoint.cursor)},
            {"deletionsSince", dateJson(checkpoint.deletionsSince)},
            {"page", checkpoint.page},
            {"completed", checkpoint.completed},
            {"lastError", textJson(checkpoint.lastError)},
            {"updatedAt", dateJson(checkpoint.updatedAt)},
            {"dirty", false},
            {"version", 1}};
}

// The row's own id is not read back. `id()` rebuilds it from `schoolId` and `collection`, so both
// must survive the round trip, or the next save would go to another row.
SyncCheckpoint syncCheckpointFromJson(const Json& map, const QDateTime& now) {
    JsonFieldReader read(map);
    SyncCheckpoint checkpoint;
    checkpoint.collection = read.text("collection");
    checkpoint.schoolId = read.text("schoolId");
    checkpoint.lastModifiedAt = read.optionalTime("lastModifiedAt");
    checkpoint.cursor = read.optionalText("cursor");
    checkpoint.deletionsSince = read.optionalTime("deletionsSince");
    checkpoint.page = static_cast<int>(read.integer("page", 0, RealNumbers::cutToWhole));
    checkpoint.completed = read.flag("completed", false);
    checkpoint.lastError = read.optionalText("lastError");
    checkpoint.updatedAt = read.optionalTime("updatedAt").value_or(now);
    return checkpoint;
}

SyncCheckpointStore::SyncCheckpointStore(LocalDatabase& db, const Clock& clock) : db_(db), clock_(clock) {}

std::optional<SyncCheckpoint> SyncCheckpointStore::get(const QString& schoolId, const QString& collection) const {
    // Filled with just the two key fields, so that the lookup uses the same id as `save`.
    SyncCheckpoint key;
    key.schoolId = schoolId;
    key.collection = collection;
    const auto row = db_.getById(LocalEntityType::syncMeta, key.id());
    if (!row) return std::nullopt;
    return syncCheckpointFromJson(*row, clock_.now());
}

FailureOr<void> SyncCheckpointStore::save(const SyncCheckpoint& checkpoint) {
    return db_.put(LocalEntityType::syncMeta, syncCheckpointToJson(checkpoint));
}

SyncCheckpoint SyncCheckpointStore::current(const QString& schoolId, const QString& collection) const {
    if (auto stored = get(schoolId, collection)) return *stored;
    SyncCheckpoint fresh;
    fresh.collection = collection;
    fresh.schoolId = schoolId;
    fresh.updatedAt = clock_.now();
    return fresh;
}

FailureOr<void> SyncCheckpointStore::markProgress(const QString& collection, const std::optional<QString>& cursor,
                                                  const std::optional<QDateTime>& newest, int page,
                                                  const QString& schoolId) {
    SyncCheckpointChanges changes;
    // This sets the outer optional even when the given cursor is empty, so passing none erases the
    // stored cursor.
    changes.cursor = cursor;
    changes.page = page;
    // Without the guard, an empty time would count as a change and wipe the stored one.
    // `deletionsSince` is not touched, so it stays as stored.
    if (newest) changes.lastModifiedAt = newest;
    changes.clearError = true;
    return save(current(schoolId, collection).copyWith(false, changes, clock_.now()));
}

FailureOr<void> SyncCheckpointStore::markComplete(const QString& collection, const QDateTime& newest,
                                                  const QString& schoolId) {
    SyncCheckpointChanges changes;
    changes.lastModifiedAt = std::optional<QDateTime>(newest);
    changes.clearCursor = true;
    // A set outer optional holding nothing: this empties the stored time, where leaving the field
    // unset would keep it.
    changes.deletionsSince = std::optional<QDateTime>();
    changes.page = 0;
    changes.clearError = true;
    return save(current(schoolId, collection).copyWith(true, changes, clock_.now()));
}

FailureOr<void> SyncCheckpointStore::markFailed(const QString& collection, const QString& error,
                                                const QString& schoolId) {
    // If page 4 fails after 3 were stored, page 3 and its cursor remain. A collection without a
    // row gets one here, with page 0 and the error.
    SyncCheckpointChanges changes;
    changes.lastError = error;
    return save(current(schoolId, collection).copyWith(false, changes, clock_.now()));
}

} // namespace morvik
