#pragma once

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/conflict_resolver.h"
#include "app/core/offline/sync/deletion_log_retention.h"
#include "app/core/offline/sync/sync_collection_table.h"
#include "app/core/offline/sync/sync_entity_uploads.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/core/offline/queue/sync_queue_item_model.h"

#include "morvik/platform/document_database.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class DocumentDatabase;
class DocumentReference;

// Why the upload of one item failed, and how the queue is to treat it.
struct SyncUploadError {
    QString message;
    SyncFailureKind kind = SyncFailureKind::temporary;

    bool operator==(const SyncUploadError&) const = default;
};

// Appends a sync log entry; an entry that cannot be stored is reported on the console, since the run
// it describes goes on regardless.
void recordSyncEvent(SyncLogStore& log, const QString& event, const QString& message, const SyncLogFields& fields = {});

struct SyncItemUploadContext {
    // Null, or a null database: the cloud is not available.
    std::function<std::shared_ptr<DocumentDatabase>()> cloud;
    LocalDatabase& localDb;
    const ConflictResolver& conflictResolver;
    SyncObservability& observability;
    // The synchroniser's device id, for items queued without one ("" when unknown).
    std::function<QString()> deviceId;
    // Entity types whose items these upload instead of the document write below.
    SyncEntityUploads entityUploads = {};
    // Where the other entity types' items go, and the local rows they mirror.
    SyncCollectionTable collections = {};
    // How long the cloud's deletion log keeps its entries (SyncDownloadContext).
    std::chrono::days deletionLogRetention = defaultDeletionLogRetention;
};

// Brings one queued change to the cloud: a type with an upload given from outside through it, every
// other uploaded type as a document of its collection, settled against an existing cloud copy by the
// entity's conflict strategy and written only while that copy is as read (one changed meanwhile is read
// and settled again), with dates as cloud timestamps and the server's time as "updatedAt"; afterwards the local
// row is marked clean (or takes the cloud copy when that won). Counts its reads, deletes and
// conflicts in the run's counters.
class SyncItemUploader {
public:
    explicit SyncItemUploader(SyncItemUploadContext context);

    // Nothing on success, including an item whose type is not uploaded at all.
    std::optional<SyncUploadError> upload(const SyncQueueItemModel& item);

    // As upload(), except that the item's cloud write is added to `batch` instead of committed, and
    // what follows the write locally (the row marked clean) is appended to `afterCommit`, to be done
    // once the batch is committed. The read of the cloud copy and a cloud copy that wins are done at once;
    // the batch's commit is refused when a copy read has changed since.
    // `batch` is begun on the item's cloud when it is empty.
    std::optional<SyncUploadError> stage(const SyncQueueItemModel& item, std::optional<WriteBatch>& batch,
                                         std::vector<std::function<void()>>& afterCommit);

private:
    // Writes at once, or into the batch being staged.
    std::optional<SyncUploadError> write(const DocumentReference& document, const DocumentMap& data);
    // Writes with merge only while the document is still as `read` found it (a missing one still
    // missing): at once, or into the batch being staged, whose commit then checks it.
    PlatformResult<void> writeAsRead(const DocumentDatabase& cloud, const DocumentSnapshot& read,
                                     const DocumentMap& data);
    // The delete of the item's record with its deletion log entry.
    std::optional<SyncUploadError> remove(const DocumentDatabase& cloud, const QString& collection,
                                          const SyncQueueItemModel& item);
    void afterWrite(std::function<void()> step);

    std::optional<SyncUploadError> uploadGiven(const SyncEntityUpload& upload, const DocumentDatabase& cloud,
                                               const SyncQueueItemModel& item);
    std::optional<SyncUploadError> uploadDocument(const DocumentDatabase& cloud, const SyncQueueItemModel& item,
                                                  const SyncUploadTarget& target, DocumentMap data);
    // One read of the cloud copy, settled with the change and written as it was read.
    struct SettledDocument {
        std::optional<SyncUploadError> error = std::nullopt;
        // The write was refused because the copy changed after it was read.
        bool readWasStale = false;
    };
    static constexpr int documentSettleAttempts = 5;
    SettledDocument settleDocument(const DocumentDatabase& cloud, const SyncQueueItemModel& item,
                                   const SyncUploadTarget& target, DocumentMap data);
    // Whether the record an edit is of was deleted from the cloud: its deletion log entry, or, for an
    // edit made before the log's oldest entries, its absence.
    PlatformResult<bool> wasDeleted(const DocumentDatabase& cloud, const SyncQueueItemModel& item,
                                    const QString& collection) const;
    // The conflict strategy's decision, except that a newer explicit update beats "server wins".
    FailureOr<ConflictResolutionResult> resolve(const SyncQueueItemModel& item, const DocumentMap& local,
                                                const DocumentMap& remote) const;
    void logConflict(const SyncQueueItemModel& item, const ConflictResolutionResult& resolved, const DocumentMap& local,
                     const DocumentMap& remote);
    void markClean(LocalEntityType table, const SyncQueueItemModel& item);
    FailureOr<void> applyRemote(LocalEntityType table, const SyncQueueItemModel& item, const DocumentMap& remote);
    // The first local id candidate of the item that has a row in the table.
    std::optional<QString> localRowId(LocalEntityType table, const SyncQueueItemModel& item) const;

    SyncItemUploadContext context_;
    std::optional<WriteBatch>* staging_ = nullptr;
    std::vector<std::function<void()>>* afterCommit_ = nullptr;
};

} // namespace morvik
