#pragma once

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_log_store.h"
#include "app/core/offline/sync/sync_metrics.h"
#include "morvik/platform/clock.h"

#include <optional>

namespace morvik {

// The bookkeeping of sync runs: the counters of the current run (which the synchroniser raises
// through `session`), the lifetime counters and run numbers that survive restarts in the
// "sync_lifetime_metrics" row of `syncMeta`, progress and phase, and the sync log.
class SyncObservability {
public:
    explicit SyncObservability(LocalDatabase& db, const Clock& clock = Clock::system(),
                               SyncLogStore::IdSource newId = newUuidV4);

    SyncLogStore& log() { return log_; }
    SyncMetrics& session() { return session_; }
    const SyncMetrics& lifetime() const { return lifetime_; }

    // A run starts: its counters reset, one more run, progress 0 in phase "upload".
    void beginRun();
    // Progress clamped to 0..1 and the phase.
    void setProgress(const QString& phase, double value);
    // A run ends: the run numbers, the run's counters added to the lifetime ones, the lifetime row
    // written and "sync.completed" or "sync.failed" logged with the duration and the run's counters.
    FailureOr<void> endRun(bool success, const std::optional<QString>& error = std::nullopt);

    SyncStatistics statistics() const;
    FailureOr<void> persistLifetime();
    // Takes the lifetime counters, run numbers, last success and last duration from the lifetime row.
    void loadPersisted();

private:
    LocalDatabase& db_;
    const Clock& clock_;
    SyncLogStore log_;
    SyncMetrics session_;
    SyncMetrics lifetime_;
    std::optional<QDateTime> lastSuccessfulSyncAt_;
    std::optional<std::chrono::milliseconds> lastSyncDuration_;
    qint64 totalSyncRuns_ = 0;
    qint64 successfulSyncRuns_ = 0;
    qint64 failedSyncRuns_ = 0;
    double progress_ = 0.0;
    QString currentPhase_;
    std::optional<QDateTime> runStartedAt_;
};

} // namespace morvik
