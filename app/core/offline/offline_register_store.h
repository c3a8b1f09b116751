#pragma once

#include "app/core/cache/memory_cache.h"
#include "app/core/errors/failure_or.h"
#include "app/core/offline/store/local_entity_type.h"
#include "app/core/offline/store/local_query.h"
#include "app/core/utils/json.h"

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

// Runs a step of a register over the local store; an error the step raises is a ServerFailure with its text.
template <class F> auto guardedLocalStep(F&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const std::exception& error) {
        return ServerFailure(QString::fromUtf8(error.what()));
    }
}

// A register's bulk change made one record at a time: stops at the first record that fails, whose
// failure it gives; the records before it keep their change.
template <class Change> FailureOr<void> changeEachUntilFailure(const QStringList& ids, Change&& change) {
    for (const QString& id : ids)
        if (auto done = change(id); !done) return done;
    return {};
}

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

    // The connectivity flag; an operation reads it once, at its start.
    bool online() const;
    QDateTime now() const;

    std::optional<Json> row(const QString& id) const;
    std::vector<Json> query(const LocalQuery& query) const;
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

    FailureOr<QString> enqueue(const QString& entityId, const QString& operation, const Json& payload, qint64 priority,
                               const QString& schoolId);
    // Cancels the entity's live queue items with these operations (all when none are named).
    FailureOr<int> cancelQueued(const QString& entityId, const QStringList& operations = {});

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

} // namespace morvik
