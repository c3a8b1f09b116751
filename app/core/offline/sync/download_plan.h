#pragma once

#include "app/core/offline/sync/sync_checkpoint_store.h"

#include "morvik/platform/document_value.h"

#include <optional>

namespace morvik {

class DocumentSnapshot;

// Where the download of one collection starts, read from its checkpoint.
//
// A download walks its documents in one fixed order and may need several runs (a run reads at most
// 50 pages). An unfinished download keeps in its checkpoint the place it reached: the cursor (the
// last document read) with, for a download ordered by update time, that document's update time, and
// no time for a download of every document ordered by id. A finished download keeps the newest update
// time it stored, from which the next one asks only for later documents.
struct DownloadPlan {
    // Only documents updated after this time (at or after it while resuming), ordered by update time
    // and then id; none: every document, ordered by id.
    std::optional<Timestamp> since;
    bool includesSince = false;
    // Resume after this document.
    std::optional<QString> cursor;
    // Pages read by earlier runs of this unfinished download.
    int pagesBefore = 0;

    // Every document from the start (a forced run, or a collection never downloaded).
    static DownloadPlan everything() { return {}; }
    // The download the checkpoint leaves off at.
    static DownloadPlan resuming(const SyncCheckpoint& checkpoint);

    bool ordersByUpdateTime() const { return since.has_value(); }
    // Whether a query may start after the cursor document as it reads now: it must exist and, in an
    // update-time order, still have the update time the checkpoint noted (a document changed since has
    // moved on in that order, and starting after it would skip the documents in between).
    bool canStartAfter(const DocumentSnapshot& cursorDocument) const;
};

// The checkpoint's place after a page: the page's last document and, in an update-time order, its
// update time, with the time the deletion log is to be read from when the download goes on.
SyncCheckpoint progressCheckpoint(const SyncCheckpoint& stored, const DownloadPlan& plan,
                                  const DocumentSnapshot& lastDocument, int page,
                                  const std::optional<QDateTime>& deletionsSince, const QDateTime& now);

} // namespace morvik
