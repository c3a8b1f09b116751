/*
 * Makes a status update by value: the given changes are laid over a copy, and the status it
 * started from stays as it was.
 */
#include "app/core/offline/sync/hybrid_sync_status.h"

namespace morvik {

HybridSyncStatus HybridSyncStatus::copyWith(const HybridSyncStatusChanges& changes) const {
    HybridSyncStatus next = *this;
    // An absent change keeps the field, so false and 0 count as real values: pendingCount 0
    // replaces 7, no pendingCount leaves 7.
    const auto take = [](auto& field, const auto& change) {
        if (change) field = *change;
    };
    take(next.networkState, changes.networkState);
    take(next.pendingCount, changes.pendingCount);
    take(next.lastSyncAt, changes.lastSyncAt);
    take(next.lastError, changes.lastError);
    // Has to follow the take of `lastError`, or a given error would survive the clearing.
    if (changes.clearError) next.lastError.reset();
    take(next.isRunning, changes.isRunning);
    take(next.progress, changes.progress);
    take(next.currentPhase, changes.currentPhase);
    take(next.lastSyncDuration, changes.lastSyncDuration);
    take(next.uploadedCount, changes.uploadedCount);
    take(next.downloadedCount, changes.downloadedCount);
    take(next.conflictCount, changes.conflictCount);
    take(next.deadLetterCount, changes.deadLetterCount);
    take(next.download, changes.download);
    return next;
}

} // namespace morvik
