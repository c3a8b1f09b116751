#pragma once

#include "document_database/document_writes.h"
#include "morvik/platform/document_database_backend.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace morvik::testing {

// The switch to turn on once a deletion leaves a tombstone in the cloud that the download reads: then
// the soak checks that deletions reach the other desk. Off, a desk deletes only records it created and
// the other desk never edits, and the other desk's copy of a deleted record is not checked. On, a desk
// deletes any record it holds, the other desk must no longer show it, and an edit of it from the other
// desk may be refused with "The record was deleted on another desk" (a refusal on purpose).
inline constexpr bool soakDeletionsReachOtherDesk = true;

// What one soak run does.
struct SoakOptions {
    quint32 seed = 1;
    int operations = 300;
    bool deletionsReachOtherDesk = soakDeletionsReachOtherDesk;
    // Off, the soak waits after each operation for every sync and file write of both desks, and a desk's
    // files are written at the end of its sync only. On, the syncs go on while the desks save: both
    // desks' syncs (started by the desks themselves, by the soak and by the background timer as the test
    // clock reaches its interval) take turns on the event loop with the saves, and a desk's files are
    // written as the program writes them: at once outside a sync, and inside one each time the test
    // clock passes the store's held-rewrite interval.
    bool overlappingSyncs = false;
};

// What a settled soak run found; a sound run has zero in every count but `refusedOnPurpose`.
struct SoakFigures {
    int acknowledged = 0;
    // Of those, the changes made while a sync of either desk was under way.
    int acknowledgedDuringSyncs = 0;
    // Changes a desk acknowledged that the cloud or a desk does not hold (a field with another value,
    // or a record that was never deleted missing).
    int lostUpdates = 0;
    // Records deleted that the cloud holds again or the deleting desk shows again.
    int resurrectedDeletions = 0;
    // Cloud documents the register cannot read as a record (such as a few fields and the bookkeeping
    // fields that an update wrote onto a record deleted meanwhile).
    int fragments = 0;
    // Records deleted that the other desk still shows (counted with `deletionsReachOtherDesk` only).
    int unseenDeletions = 0;
    // Documents or rows beyond one per record created.
    int duplicates = 0;
    // Queue items left unsent once settled.
    int leftInQueue = 0;
    // Items given up that were not refused on purpose.
    int deadLetters = 0;
    int refusedOnPurpose = 0;
    // The first problems found, described.
    QStringList problems;

    bool sound() const {
        return lostUpdates == 0 && resurrectedDeletions == 0 && fragments == 0 && unseenDeletions == 0 &&
               duplicates == 0 && leftInQueue == 0 && deadLetters == 0;
    }
};

// Opens the shared cloud's backend over the commit clock given (the server's clock of the run).
using SoakCloudOpener = std::function<std::shared_ptr<DocumentDatabaseBackend>(CommitClock)>;

// Two desks, each with its file-backed local store in a data folder of its own, work on one school's
// students over one cloud through the offline-first student register, in random operations drawn
// from the seed: creates, updates of a field (each desk changes its own field of a record, so that
// both desks change the same records), deletions, syncs, dropped calls, outages of the cloud, offline
// spells of a desk, restarts and crash restarts (the desk rebuilt from its data folder as it stood
// on disk, part-way through a sync). Then the cloud comes back, both desks sync until their queues
// are empty, and every change acknowledged is looked for in the cloud and on both desks. The run
// keeps to the event loop of this thread and a manual clock that drives the program's timers (the
// store's held rewrites, the background sync): one seed always runs alike over the memory backend.
SoakFigures runTwoDeskSoak(const SoakOptions& options, const SoakCloudOpener& openCloud);

} // namespace morvik::testing
