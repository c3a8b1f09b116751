#pragma once

#include "app/core/utils/clock.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace morvik {

class ConflictResolver;
class DocumentDatabase;
class LocalDatabase;
class SyncCheckpointStore;
class SyncObservability;

// What the download half of a sync run works with.
struct SyncDownloadContext {
    std::function<std::shared_ptr<DocumentDatabase>()>
        cloud; // null: the cloud is not available (each collection fails "unavailable: ...")
    LocalDatabase& localDb;
    SyncCheckpointStore& checkpoints;
    ConflictResolver& conflictResolver;
    SyncObservability& observability; // the run's counters are observability.session(); sync log: observability.log()
    std::function<bool()> shouldStop; // paused or offline; checked before each group of 4
    std::function<void(double)>
        reportProgress; // after each group (0.66, 0.82, 0.9); you also record observability.setProgress("download", p)
    const Clock& clock;
};

// Brings the school's documents of the download targets into the local tables, page by page and
// from the checkpoints, four collections at a time, then the school's profile. Local rows with unsent
// changes meet their documents in the conflict resolver. All of it runs on the event loop: each
// page is one step, so the collections of a group take turns and the program stays responsive.
class SyncDownloader {
public:
    static constexpr int pageSize = 200;
    static constexpr int maxPages = 50;
    static constexpr int parallelism = 4;

    explicit SyncDownloader(SyncDownloadContext context);
    // Steps still pending stop here; their future ends cancelled.
    ~SyncDownloader();

    // Never fails: errors are handled per collection and for the school profile.
    QFuture<void> downloadLatest(bool incremental, const QString& schoolId);

private:
    SyncDownloadContext context_;
    // The parent of every pending step of a download.
    std::unique_ptr<QObject> steps_;
};

} // namespace morvik
