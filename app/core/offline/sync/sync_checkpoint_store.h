#pragma once

#include "app/core/offline/store/local_database.h"
#include "morvik/platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

struct SyncCheckpointChanges {
    std::optional<std::optional<QDateTime>> lastModifiedAt; // kept when not given
    std::optional<std::optional<QString>> cursor;           // kept when not given
    std::optional<std::optional<QDateTime>> deletionsSince; // kept when not given
    std::optional<int> page;                                // kept when not given
    std::optional<QString> lastError;                       // dropped when not given
    bool clearCursor = false;
    bool clearError = false;
};

// Where the download of one collection for one school stands.
struct SyncCheckpoint {
    QString collection;
    QString schoolId;
    // The newest update time downloaded so far.
    std::optional<QDateTime> lastModifiedAt;
    // The id of the last document of the last page read.
    std::optional<QString> cursor;
    // While the download is unfinished: the time from which the deletion log is still to be read (the
    // server's time at the start of the run that read it last, less the clock margin). The cursor's
    // update time says nothing of it: a record may be deleted after the log was read and before a page
    // that ends with later changes. None: from `lastModifiedAt`.
    std::optional<QDateTime> deletionsSince;
    // Pages read in the unfinished download; 0 after completion.
    int page = 0;
    bool completed = false;
    std::optional<QString> lastError;
    QDateTime updatedAt;

    // "checkpoint_" + school + "_" + collection
    QString id() const;

    // A changed copy stamped `now`.
    SyncCheckpoint copyWith(bool isCompleted, const SyncCheckpointChanges& changes, const QDateTime& now) const;

    bool operator==(const SyncCheckpoint&) const = default;
};

// The `syncMeta` row ("kind" "sync_checkpoint").
Json syncCheckpointToJson(const SyncCheckpoint& checkpoint);

// Missing texts read as "", a missing page 0, unparseable dates as none (`updatedAt` as now).
SyncCheckpoint syncCheckpointFromJson(const Json& map, const QDateTime& now);

// The download checkpoints, one row per school and collection in table `syncMeta`.
class SyncCheckpointStore {
public:
    explicit SyncCheckpointStore(LocalDatabase& db, const Clock& clock = Clock::system());

    std::optional<SyncCheckpoint> get(const QString& schoolId, const QString& collection) const;
    FailureOr<void> save(const SyncCheckpoint& checkpoint);

    // A page was stored: not completed, cursor and page as given, the time when given, no error.
    FailureOr<void> markProgress(const QString& collection, const std::optional<QString>& cursor,
                                 const std::optional<QDateTime>& newest, int page, const QString& schoolId);
    // The download left its page loop: completed at `newest`, no cursor, page 0, no error.
    FailureOr<void> markComplete(const QString& collection, const QDateTime& newest, const QString& schoolId);
    // The download failed: not completed, the error kept; cursor, page and time kept for a resume.
    FailureOr<void> markFailed(const QString& collection, const QString& error, const QString& schoolId);

private:
    // The stored checkpoint, or a new one with no time, no cursor, page 0, not completed.
    SyncCheckpoint current(const QString& schoolId, const QString& collection) const;

    LocalDatabase& db_;
    const Clock& clock_;
};

} // namespace morvik
