#pragma once

#include "app/core/cache/memory_cache.h"
#include "app/core/errors/failure_or.h"
#include "app/core/offline/queue/sync_field_change.h"
#include "app/core/offline/queue/sync_queue_operation.h"
#include "app/core/offline/store/local_entity_type.h"
#include "app/core/offline/store/local_query.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/json.h"
#include "app/core/utils/uuid.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class AppCache;
class Clock;
class HybridConnectivityService;
class HybridOfflineBootstrap;
class LocalDatabase;
class SyncManager;
class SyncQueueStore;

// Whether a background refresh syncs the school after its read failed too, or only after a read that
// succeeded.
enum class SyncAfterRead { onSuccess, always };

// What tells one offline-first register from another.
struct OfflineRegister {
    // The local table of its rows.
    LocalEntityType table;
    // The entity type of its queue items.
    QString entityType;
    // The namespace of its cached lists (one per school).
    QString cacheNamespace;
    // What its row ids add before the entity id of their queue items ("exam_" in a shared table);
    // none when a row has the entity's id.
    QString rowIdPrefix = QString();
};

// The steps every offline-first register repeats over the offline stack: its local rows, its queue
// items, its school's cache entries and the background refresh with a sync. The register builds its
// own rows and payloads; this store keeps a cloud copy from replacing a local change that has not
// reached the cloud yet.
class OfflineRegisterStore {
public:
    struct Services {
        LocalDatabase& localDb;
        HybridConnectivityService& connectivity;
        SyncQueueStore& syncQueue;
        AppCache& cache;
        SyncManager& syncManager;
        const Clock& clock;
    };
    // The parts of a ready stack.
    static Services servicesOf(const HybridOfflineBootstrap& stack);

    OfflineRegisterStore(OfflineRegister kind, Services services);

    // Runs a step over the local store; an error the step raises is a ServerFailure with its text.
    template <class F> static auto guarded(F&& step) -> decltype(step()) {
        try {
            return step();
        } catch (const std::exception& error) {
            return ServerFailure(QString::fromUtf8(error.what()));
        }
    }

    // The connectivity flag; an operation reads it once, at its start.
    bool online() const;
    // Tells the connectivity whether a cloud call reached the server; true when `failure` says it
    // could not (the caller then keeps the change on this desk).
    bool noteCloudUnreachable(const Failure& failure);
    void noteCloudReached();
    QDateTime now() const;

    std::optional<Json> row(const QString& id) const;
    // A stored row's `schoolId`; empty text when it has none.
    static QString schoolOfRow(const Json& row);
    std::vector<Json> query(const LocalQuery& query) const;
    // Every row `query` matches, however many: pages of its limit (the default when none is given) at
    // growing offsets, until a page comes back short.
    std::vector<Json> queryAll(LocalQuery query) const;
    // Writes a row of the register's own change (merged over the stored one).
    FailureOr<void> putRow(const Json& row);
    void softDelete(const QString& id);
    void hardDelete(const QString& id);

    // Whether the row holds a change the cloud has not seen: it is dirty or the entity has a live
    // queue item.
    FailureOr<bool> hasLocalChange(const QString& id) const;
    // The entity id of the queue items of a row (the row id without the register's prefix).
    QString entityIdOf(const QString& rowId) const;
    // Writes a row read from the cloud unless the local row holds a change; false when it was kept.
    FailureOr<bool> putCloudRow(const Json& row);
    // Writes the rows of a cloud list in one write, leaving out those whose local row holds a change,
    // and gives the record form (`EntityJsonCodec::domainMap`) of each in order: the local one for a
    // row left out, none for one deleted locally.
    FailureOr<std::vector<Json>> putCloudRows(const std::vector<Json>& rows);

    // The school's cached list of record forms; nothing when absent or unreadable.
    CachedJson cachedList(const QString& schoolId) const;
    FailureOr<void> cacheList(const QString& schoolId, const std::vector<Json>& records);
    // Removes the school's cached list, then its dashboard entry; both are tried, the first failure
    // is reported.
    FailureOr<void> invalidateCache(const QString& schoolId);

    // Queues a change of the entity.
    FailureOr<QString> enqueue(const QString& entityId, SyncQueueOperation operation, const Json& payload,
                               SyncQueuePriority priority, const QString& schoolId);
    // Cancels the entity's live creations and changes: uploaded after its delete, they would bring the
    // record back.
    FailureOr<int> cancelSuperseded(const QString& entityId);

    // Runs `read` later in the background (errors only logged), then, when it succeeded (or whatever its
    // outcome, with `SyncAfterRead::always`) and a school is given, one sync of that school. Nothing runs
    // once this store has gone.
    void refreshInBackground(std::function<FailureOr<void>()> read, const std::optional<QString>& syncSchoolId,
                             SyncAfterRead syncAfter = SyncAfterRead::onSuccess);
    // One sync of the school in the background.
    void syncInBackground(const QString& schoolId);

private:
    QString cacheKey(const QString& schoolId) const;

    OfflineRegister kind_;
    Services services_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Whether a change of the register drops its school's cache entries.
enum class CacheOnChange { drop, keep };

// How a new record reaches the cloud while online.
enum class OnlineCreate {
    // Written to the cloud first; only offline is it a local change.
    cloudFirst,
    // A local change as offline, then one sync of its school: the synchroniser writes the document.
    throughQueue,
};

// What a register's Parts set differently from one register to another.
struct OfflineRegisterOptions {
    OnlineCreate onlineCreate = OnlineCreate::cloudFirst;
    // When a list read's background refresh syncs the school.
    SyncAfterRead syncAfterRead = SyncAfterRead::onSuccess;
    CacheOnChange cacheOnChange = CacheOnChange::drop;
};

// The offline-first register of one kind of record: the local row, the queue item, the cache
// invalidation and the background refresh of every list read and change, over an `OfflineRegisterStore`.
// The repository gives its record's local row and queue payload, decides who may read and change what,
// and calls the cloud side.
template <class Record> class OfflineFirstRegister {
public:
    using List = std::vector<Record>;

    struct Form {
        // The local row of a record, dirty (a local change) or clean (a cloud copy).
        std::function<Json(const Record&, bool dirty, const QDateTime& now)> row;
        // The payload of its queue items.
        std::function<Json(const Record&)> payload;
        // The record a payload holds; without it an online change writes the record as it is given.
        std::function<FailureOr<Record>(const Json&)> record = {};
    };

    OfflineFirstRegister(OfflineRegister kind, OfflineRegisterStore::Services services, Form form,
                         OfflineRegisterOptions options = {})
        : store_(std::move(kind), services), form_(std::move(form)), options_(options) {}

    OfflineRegisterStore& store() { return store_; }
    const OfflineRegisterStore& store() const { return store_; }

    template <class F> static auto guarded(F&& step) -> decltype(step()) {
        return OfflineRegisterStore::guarded(std::forward<F>(step));
    }

    // A list read: the local list; online, also a background refresh (`fetch`, then `keep`, then one sync
    // of `syncSchool` as the options say) and, when the local list is empty, the cloud list read in the
    // foreground and kept (`keep` gives the list to return); when that read fails or is refused, its
    // failure: an empty or unreadable local copy does not stand for the cloud's list.
    FailureOr<List> readList(const std::function<FailureOr<List>()>& local,
                             const std::function<FailureOr<List>()>& fetch,
                             const std::function<FailureOr<List>(const List&)>& keep,
                             const std::optional<QString>& syncSchool) {
        const bool online = store_.online();
        auto localList = local();
        if (!online) return localList;
        store_.refreshInBackground(
            [fetch, keep]() -> FailureOr<void> {
                auto list = fetch();
                if (!list) return list.failure();
                if (auto kept = keep(*list); !kept) return kept.failure();
                return {};
            },
            syncSchool && !syncSchool->isEmpty() ? syncSchool : std::nullopt, options_.syncAfterRead);
        if (localList && !localList->empty()) return localList;
        auto list = fetch();
        if (!list) return list.failure();
        return keep(*list);
    }

    // A record read by id from the cloud, kept as its clean row unless the local row holds a change the
    // cloud has not seen yet; then the record as it stands is the local one (`local`), when readable.
    FailureOr<Record> keepReadById(const Record& cloud, const std::function<FailureOr<Record>()>& local) {
        auto kept = guarded([&] { return store_.putCloudRow(form_.row(cloud, false, store_.now())); });
        if (!kept) return kept.failure();
        if (*kept) return cloud;
        if (auto stands = local()) return stands;
        return cloud;
    }

    // Whether a change of the record made now goes to the cloud first: online, and no earlier change of
    // it waits in the queue (its creation among them). The cloud may not have the record yet, and the
    // older change, uploaded later, would undo this one; so such a change goes through the queue too.
    FailureOr<bool> changesInCloud(const QString& id) const {
        if (!store_.online()) return false;
        auto queued = guarded([&] { return store_.hasLocalChange(id); });
        if (!queued) return queued.failure();
        return !*queued;
    }

    // A new record: online through `cloudCreate` or the queue as the options say; else, with its own id or
    // a new one and created now, a local change of its school.
    FailureOr<Record> create(const Record& record, const QString& schoolId,
                             const std::function<FailureOr<Record>(const Record&)>& cloudCreate = {}) {
        const bool online = store_.online();
        if (online && options_.onlineCreate == OnlineCreate::cloudFirst) {
            auto created = cloudCreate(record);
            if (created || !store_.noteCloudUnreachable(created.failure())) {
                if (created) store_.noteCloudReached();
                return created;
            }
        }
        Record stored = record;
        if (stored.id.isEmpty()) stored.id = newUuidV4();
        const PreciseDateTime now(store_.now());
        stored.createdAt = now;
        stored.updatedAt = now;
        if (auto kept = keepLocalChange(stored, SyncQueueOperation::insert, SyncQueuePriority::change, schoolId); !kept)
            return kept.failure();
        // Read again: a cloud that could not be reached has just turned the desk offline.
        if (store_.online()) store_.syncInBackground(schoolId);
        return stored;
    }

    // The record an online change of `edited` writes: the fields it changes over the copy this desk
    // holds (the one its form showed), set on the cloud's copy read now (`readCloud`), so that a field
    // another desk changed meanwhile stays. `edited` itself when the desk holds no copy; the read's
    // failure when the cloud's copy cannot be read (one the server cannot answer keeps the change here).
    FailureOr<Record> rebasedOnCloud(const Record& edited, const std::function<FailureOr<Record>()>& readCloud) const {
        const auto base = form_.record ? store_.row(edited.id) : std::nullopt;
        if (!base) return edited;
        const Json mine = form_.payload(edited);
        const auto change = syncFieldChangeOf(withSyncFieldChange(mine, *base));
        auto cloud = readCloud();
        if (!cloud) return cloud.failure();
        Json rebased = form_.payload(*cloud);
        for (const std::string& field : change->fields)
            rebased[field] = mine[field];
        return form_.record(rebased);
    }

    // A change written to the cloud first (`cloudChange`, which keeps the cloud's copy); when
    // the server cannot be reached the desk counts as offline and the change is kept locally as an
    // offline one, changed now.
    FailureOr<Record> changeInCloudOrKeep(const Record& record, SyncQueuePriority priority, const QString& schoolId,
                                          const std::function<FailureOr<Record>()>& cloudChange) {
        auto changed = cloudChange();
        if (changed) store_.noteCloudReached();
        if (changed) return changed;
        if (!store_.noteCloudUnreachable(changed.failure())) return changed;
        Record local = record;
        local.updatedAt = PreciseDateTime(store_.now());
        if (auto kept = keepLocalChange(local, SyncQueueOperation::update, priority, schoolId); !kept)
            return kept.failure();
        return local;
    }

    // A change without a record to give back (an archive, a restore, a delete) written to the cloud first
    // (`cloudChange`); when the server cannot be reached the desk counts as offline and `keepLocally`
    // keeps the change on this desk instead.
    FailureOr<void> inCloudOrKept(const std::function<FailureOr<void>()>& cloudChange,
                                  const std::function<FailureOr<void>()>& keepLocally) {
        auto changed = cloudChange();
        if (changed) store_.noteCloudReached();
        if (changed || !store_.noteCloudUnreachable(changed.failure())) return changed;
        return keepLocally();
    }

    // A change kept locally: the record's dirty row, its queue item, and its school's cache entries
    // dropped.
    FailureOr<void> keepLocalChange(const Record& record, SyncQueueOperation operation, SyncQueuePriority priority,
                                    const QString& schoolId) {
        return guarded([&]() -> FailureOr<void> {
            const Json row = form_.row(record, true, store_.now());
            Json payload = form_.payload(record);
            // An update names the fields it changes over the row it was made on, to be sent alone.
            if (operation == SyncQueueOperation::update)
                if (const auto base = store_.row(fromStd(row.value("id", std::string()))))
                    payload = withSyncFieldChange(payload, *base);
            if (auto written = store_.putRow(row); !written) return written;
            if (auto queued = store_.enqueue(record.id, operation, payload, priority, schoolId); !queued)
                return queued.failure();
            return dropCache(schoolId);
        });
    }

    // An archive or restore kept locally: the record with the flag, changed now, as a flag change.
    FailureOr<void> keepLocalFlag(Record record, bool archived, const QString& schoolId) {
        record.archived = archived;
        record.updatedAt = PreciseDateTime(store_.now());
        return keepLocalChange(record, SyncQueueOperation::update, SyncQueuePriority::flagChange, schoolId);
    }

    // The copy of a record the cloud holds after an online write: its clean row, and its school's cache
    // entries dropped.
    FailureOr<void> keepCloudCopy(const Record& record, const QString& schoolId) {
        return guarded([&]() -> FailureOr<void> {
            if (auto written = store_.putRow(form_.row(record, false, store_.now())); !written) return written;
            return dropCache(schoolId);
        });
    }

    // A delete kept locally: the row marked deleted, the entity's creations and changes cancelled, a
    // delete queued with the row as it stood (`withoutRow` when there was none), and the school's cache
    // entries dropped. The school of the item is `school`, or the row's when none is given; gives it.
    FailureOr<QString> removeLocally(const QString& rowId, const Json& withoutRow,
                                     const std::optional<QString>& school = std::nullopt) {
        return guarded([&]() -> FailureOr<QString> {
            const auto row = store_.row(rowId);
            const QString schoolId = school ? *school : row ? OfflineRegisterStore::schoolOfRow(*row) : QString();
            const QString entityId = store_.entityIdOf(rowId);
            store_.softDelete(rowId);
            if (auto cancelled = store_.cancelSuperseded(entityId); !cancelled) return cancelled.failure();
            if (auto queued = store_.enqueue(entityId, SyncQueueOperation::remove, row ? *row : withoutRow,
                                             SyncQueuePriority::deletion, schoolId);
                !queued)
                return queued.failure();
            if (auto dropped = dropCache(schoolId); !dropped) return dropped.failure();
            return schoolId;
        });
    }

    // The local side of a delete the cloud made: the row gone for good, the entity's creations and
    // changes cancelled, and the school's cache entries dropped.
    FailureOr<void> forgetRow(const QString& id, const QString& schoolId) {
        return guarded([&]() -> FailureOr<void> {
            store_.hardDelete(id);
            if (auto cancelled = store_.cancelSuperseded(store_.entityIdOf(id)); !cancelled) return cancelled.failure();
            return dropCache(schoolId);
        });
    }

    // A bulk change made one record at a time: stops at the first record that fails, whose failure it
    // gives; the records before it keep their change.
    template <class Change> static FailureOr<void> changeEach(const QStringList& ids, Change&& change) {
        for (const QString& id : ids)
            if (auto done = change(id); !done) return done;
        return {};
    }

private:
    FailureOr<void> dropCache(const QString& schoolId) {
        if (options_.cacheOnChange == CacheOnChange::keep || schoolId.isEmpty()) return {};
        return store_.invalidateCache(schoolId);
    }

    OfflineRegisterStore store_;
    Form form_;
    OfflineRegisterOptions options_;
};

} // namespace morvik
