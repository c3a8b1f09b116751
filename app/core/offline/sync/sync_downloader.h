#pragma once

#include "app/core/offline/sync/deletion_log_retention.h"
#include "app/core/offline/sync/download_progress.h"
#include "app/core/offline/sync/sync_download_targets.h"

#include "morvik/platform/clock.h"

#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class ConflictResolver;
class DocumentDatabase;
class LocalDatabase;
class SyncCheckpointStore;
class SyncObservability;

// What the download half of a sync run works with.
struct SyncDownloadContext {
    // Asked at the start of each collection; null, or a null database, while the cloud is not
    // available (each collection then fails "unavailable: ...").
    std::function<std::shared_ptr<DocumentDatabase>()> cloud;
    LocalDatabase& localDb;
    SyncCheckpointStore& checkpoints;
    ConflictResolver& conflictResolver;
    // The run's counters (`session`) and the sync log (`log`).
    SyncObservability& observability;
    // Paused or offline: asked before each group of collections; true skips the remaining groups.
    std::function<bool()> shouldStop;
    // After each group (0.66, 0.82, 0.9), once the progress is recorded in the observability service
    // with the phase "download".
    std::function<void(double)> reportProgress;
    const Clock& clock;
    // How long the cloud's deletion log keeps its entries: a checkpoint older than that downloads its
    // collection whole, dropping the rows the cloud no longer holds, and older entries are removed.
    std::chrono::days deletionLogRetention = defaultDeletionLogRetention;
    // After each collection: the failure's text, or none when the cloud answered every read.
    std::function<void(const std::optional<QString>& failure)> cloudAnswered = {};
    // Whenever a collection's progress moves (at most once per page of each collection).
    std::function<void(const SyncDownloadProgress&)> progressChanged = {};
    // The collections downloaded, in their order (`SyncCollectionTable::downloadTargets`).
    std::vector<SyncDownloadTarget> targets = {};
    // The targets' access rows, by collection (`SyncCollectionTable::downloadAccessRules`): a collection
    // is downloaded as far as the caller may read it, and one they may read nothing of is left alone.
    QHash<QString, TenantAccessRule> accessRules = {};
};

// Brings the school's documents of the download targets into the local tables, page by page and
// from the checkpoints, four collections at a time, then the school's profile. A download from a
// checkpoint first removes the rows of the records the deletion log lists since then; one of every
// document drops the clean rows of records the cloud no longer holds. Local rows with unsent
// changes meet their documents in the conflict resolver. All of it runs on the event loop: each
// page is one step, so the collections of a group take turns and the program stays responsive.
// The progress of each collection, its documents read of those the cloud counts, is kept over the
// runs a long download takes.
class SyncDownloader {
public:
    static constexpr int pageSize = 200;
    static constexpr int maxPages = 50;
    static constexpr int parallelism = 4;
    // A finished download notes a time at least this much before the server's time at its start, so
    // that a change stamped by a commit still under way then is read by the next one.
    static constexpr std::chrono::seconds clockMargin{60};

    explicit SyncDownloader(SyncDownloadContext context);
    // Steps still pending stop here; their future ends cancelled.
    ~SyncDownloader();

    // Never fails: errors are handled per collection and for the school profile.
    QFuture<void> downloadLatest(bool incremental, const QString& schoolId);

    // The running download's, or the last one's; empty before the first.
    const SyncDownloadProgress& progress() const { return progress_; }
    // Whether the last run left a collection at its page limit further on than it began, for the next
    // run to go on with.
    bool leftCollectionsToContinue() const;

private:
    SyncDownloadContext context_;
    SyncDownloadProgress progress_;
    // Where each collection's download stood when the last run began.
    std::vector<std::optional<QString>> cursorsAtRunStart_;
    // The parent of every pending step of a download.
    std::unique_ptr<QObject> steps_;
};

} // namespace morvik
