/*
 * Carries out a register's steps over the local table, sync queue, cache and connectivity it was
 * given. Cloud rows pass a check for local changes, a dirty row or a live queue item, before they
 * are written, while the register's own rows go straight to putRow. Queue items go by entity id
 * and table rows by row id, with entityIdOf translating between them. Background work holds a weak
 * reference to alive_, so it stops once the store is destroyed.
 */
#include "app/core/registers/offline_first_register.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/cache_keys.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/hybrid_read_policy.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "morvik/platform/clock.h"

#include <iterator>
#include <set>

namespace morvik {

namespace {

// A missing or non-boolean flag counts as clean, so such a row is protected only by a live queue
// item.
bool isDirty(const Json& row) {
    const auto dirty = row.find("dirty");
    return dirty != row.end() && dirty->is_boolean() && dirty->get<bool>();
}

// Whatever non-null value the field holds marks the row deleted; its type is not checked.
bool isDeleted(const Json& row) {
    const auto deletedAt = row.find("deletedAt");
    return deletedAt != row.end() && !deletedAt->is_null();
}

QString rowId(const Json& row) {
    const auto id = row.find("id");
    return id != row.end() && id->is_string() ? fromStd(id->get<std::string>()) : QString();
}

} // namespace

OfflineRegisterStore::Services OfflineRegisterStore::servicesOf(const HybridOfflineBootstrap& stack) {
    return Services{stack.localDb(), stack.connectivity(), stack.syncQueue(),
                    stack.cache(),   stack.syncManager(),  stack.clock()};
}

// Services holds references, so the parts of the stack must outlive this store.
OfflineRegisterStore::OfflineRegisterStore(OfflineRegister kind, Services services)
    : kind_(std::move(kind)), services_(services) {}

bool OfflineRegisterStore::online() const {
    return services_.connectivity.online();
}

// Only an unreachable cloud changes the connectivity. Other failures, such as a refusal, return
// false and leave the flag as it was, so the caller reports them instead of keeping the change
// locally.
bool OfflineRegisterStore::noteCloudUnreachable(const Failure& failure) {
    if (!isCloudUnreachable(failure)) return false;
    services_.connectivity.noteCloudOutcome(false);
    return true;
}

void OfflineRegisterStore::noteCloudReached() {
    services_.connectivity.noteCloudOutcome(true);
}

QDateTime OfflineRegisterStore::now() const {
    return services_.clock.now();
}

std::optional<Json> OfflineRegisterStore::row(const QString& id) const {
    return services_.localDb.getById(kind_.table, id);
}

QString OfflineRegisterStore::schoolOfRow(const Json& row) {
    const auto school = row.find("schoolId");
    return school != row.end() && school->is_string() ? fromStd(school->get<std::string>()) : QString();
}

std::vector<Json> OfflineRegisterStore::query(const LocalQuery& query) const {
    return services_.localDb.query(kind_.table, query);
}

std::vector<Json> OfflineRegisterStore::queryAll(LocalQuery query) const {
    // A limit of zero or less would never advance the offset. With a limit of 100 and 250 matching
    // rows, the pages start at 0, 100 and 200, and the last one, of 50, ends the loop; 200 rows
    // need a third, empty page.
    if (query.limit <= 0) query.limit = LocalQuery::defaultLimit;
    query.offset = 0;
    std::vector<Json> rows;
    for (;;) {
        std::vector<Json> page = services_.localDb.query(kind_.table, query);
        const bool full = static_cast<int>(page.size()) == query.limit;
        rows.insert(rows.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        if (!full) return rows;
        query.offset += query.limit;
    }
}

FailureOr<void> OfflineRegisterStore::putRow(const Json& row) {
    return services_.localDb.put(kind_.table, row);
}

void OfflineRegisterStore::softDelete(const QString& id) {
    services_.localDb.softDelete(kind_.table, id);
}

void OfflineRegisterStore::hardDelete(const QString& id) {
    services_.localDb.hardDelete(kind_.table, id);
}

FailureOr<bool> OfflineRegisterStore::hasLocalChange(const QString& id) const {
    // A dirty row answers without reading the queue. Otherwise a queue that cannot be read is
    // returned as a failure, since taking it for "no change" would let a cloud copy replace an
    // unsent one.
    if (const auto stored = row(id); stored && isDirty(*stored)) return true;
    auto live = services_.syncQueue.liveEntityIds(kind_.entityType);
    if (!live) return live.failure();
    return live->count(entityIdOf(id)) > 0;
}

QString OfflineRegisterStore::entityIdOf(const QString& rowId) const {
    // With the prefix "exam_", row "exam_7" belongs to entity "7"; an id that lacks the prefix
    // passes through unchanged.
    if (kind_.rowIdPrefix.isEmpty() || !rowId.startsWith(kind_.rowIdPrefix)) return rowId;
    return rowId.mid(kind_.rowIdPrefix.size());
}

FailureOr<bool> OfflineRegisterStore::putCloudRow(const Json& row) {
    // Asked before the write, because putRow itself makes no such check.
    auto changed = hasLocalChange(rowId(row));
    if (!changed) return changed.failure();
    if (*changed) return false;
    if (auto written = putRow(row); !written) return written.failure();
    return true;
}

FailureOr<std::vector<Json>> OfflineRegisterStore::putCloudRows(const std::vector<Json>& rows) {
    // Read once for the whole list rather than per row, and before anything is written, so a
    // failure here leaves the table untouched.
    auto live = services_.syncQueue.liveEntityIds(kind_.entityType);
    if (!live) return live.failure();
    std::vector<Json> written;
    std::vector<Json> records;
    written.reserve(rows.size());
    records.reserve(rows.size());
    for (const auto& cloudRow : rows) {
        const QString id = rowId(cloudRow);
        const auto stored = row(id);
        // The queue is looked up by entity id but the table by row id. Either sign of a local
        // change keeps the cloud row out of the write.
        if (live->count(entityIdOf(id)) > 0 || (stored && isDirty(*stored))) {
            if (!stored) continue; // queued, but not kept here: nothing local to show in its place
            // A row deleted here but not yet in the cloud is dropped from the result, so the list
            // does not show it again.
            if (!isDeleted(*stored)) records.push_back(EntityJsonCodec::domainMap(*stored));
            continue;
        }
        written.push_back(cloudRow);
        records.push_back(EntityJsonCodec::domainMap(cloudRow));
    }
    // The write waits until every row is sorted, and its failure discards the records too: the
    // caller never gets a list that was not stored.
    if (!written.empty())
        if (auto put = services_.localDb.putAll(kind_.table, written); !put) return put.failure();
    return records;
}

QString OfflineRegisterStore::cacheKey(const QString& schoolId) const {
    return CacheKeys::schoolScoped(kind_.cacheNamespace, schoolId);
}

CachedJson OfflineRegisterStore::cachedList(const QString& schoolId) const {
    return services_.cache.getList(cacheKey(schoolId));
}

FailureOr<void> OfflineRegisterStore::cacheList(const QString& schoolId, const std::vector<Json>& records) {
    // Starting from an array caches an empty list as an empty array rather than null.
    Json list = Json::array();
    for (const auto& record : records)
        list.push_back(record);
    return services_.cache.putJson(cacheKey(schoolId), std::move(list));
}

FailureOr<void> OfflineRegisterStore::invalidateCache(const QString& schoolId) {
    const auto list = services_.cache.invalidate(cacheKey(schoolId));
    // Runs before the first result is tested, so a failure on the list does not leave the
    // dashboard entry standing.
    const auto dashboard = services_.cache.invalidate(CacheKeys::schoolScoped(CacheKeys::dashboard, schoolId));
    if (!list) return list;
    return dashboard;
}

FailureOr<QString> OfflineRegisterStore::enqueue(const QString& entityId, SyncQueueOperation operation,
                                                 const Json& payload, SyncQueuePriority priority,
                                                 const QString& schoolId) {
    return services_.syncQueue.enqueue(entityId, kind_.entityType, operation, payload, priority, schoolId);
}

FailureOr<int> OfflineRegisterStore::cancelSuperseded(const QString& entityId) {
    // Removals are not in the set, so a delete already queued for the entity stays live.
    return services_.syncQueue.cancelEntityItems(kind_.entityType, entityId,
                                                 {SyncQueueOperation::insert, SyncQueueOperation::update});
}

void OfflineRegisterStore::refreshInBackground(std::function<FailureOr<void>()> read,
                                               const std::optional<QString>& syncSchoolId, SyncAfterRead syncAfter) {
    // The task captures the synchroniser and the weak token directly, not this store, which may be
    // gone by the time it runs.
    HybridReadPolicy::silentRefresh([alive = std::weak_ptr<int>(alive_), read = std::move(read), syncSchoolId,
                                     syncAfter, &syncManager = services_.syncManager]() -> FailureOr<void> {
        if (alive.expired()) return {};
        // Stays a success when no read is given, which lets a sync-only call go on to the sync.
        FailureOr<void> outcome;
        if (read) outcome = read();
        // With SyncAfterRead::always a failed read still falls through to the sync, and its
        // failure is what gets returned afterwards.
        if (!outcome && syncAfter == SyncAfterRead::onSuccess) return outcome;
        // The run goes on by itself on the event loop; its outcome is in the synchroniser's status.
        if (syncSchoolId && !syncSchoolId->isEmpty() && !alive.expired()) (void)syncManager.syncAll(*syncSchoolId);
        return outcome;
    });
}

void OfflineRegisterStore::syncInBackground(const QString& schoolId) {
    // An empty read goes straight to the sync; an empty school id makes the task do nothing.
    refreshInBackground({}, schoolId);
}

} // namespace morvik
