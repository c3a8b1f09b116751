/*
 * Tracks sync runs in memory and carries their totals across restarts through one database row. A
 * run goes from beginRun, through counter and progress updates, to endRun, which folds the session
 * counters into the lifetime ones, saves the row and then appends a log entry. loadPersisted
 * replaces the totals instead of adding to them, so it belongs before the first run. statistics
 * copies the current state at any point, also in the middle of a run.
 */
#include "app/core/offline/sync/sync_observability.h"

#include "app/core/offline/sync/sync_map_fields.h"
#include "app/core/utils/field_reader.h"

#include <algorithm>

namespace morvik {

namespace {
const QString lifetimeRowId = QStringLiteral("sync_lifetime_metrics");
}

SyncObservability::SyncObservability(LocalDatabase& db, const Clock& clock, SyncLogStore::IdSource newId)
    : db_(db), clock_(clock), log_(db, clock, std::move(newId)) {}

void SyncObservability::beginRun() {
    session_.resetSession();
    runStartedAt_ = clock_.now();
    // Counted in memory only; the row receives the new total at the next persistLifetime, which
    // endRun calls.
    ++totalSyncRuns_;
    progress_ = 0.0;
    currentPhase_ = QStringLiteral("upload");
}

void SyncObservability::setProgress(const QString& phase, double value) {
    progress_ = std::clamp(value, 0.0, 1.0);
    currentPhase_ = phase;
}

// Expects a beginRun before each call: the session counters are not cleared here, so ending the
// same run twice would add them to the lifetime twice.
FailureOr<void> SyncObservability::endRun(bool success, const std::optional<QString>& error) {
    const QDateTime now = clock_.now();
    // A clock set back during the run must not give a negative duration: a start at 10:00:05 and
    // an end at 10:00:03 make -2000 ms, stored as 0. Without a beginRun it is 0 too.
    const auto duration =
        std::chrono::milliseconds(runStartedAt_ ? std::max<qint64>(0, runStartedAt_->msecsTo(now)) : 0);
    lastSyncDuration_ = duration;
    if (success) {
        ++successfulSyncRuns_;
        lastSuccessfulSyncAt_ = now;
        progress_ = 1.0;
        currentPhase_ = QStringLiteral("completed");
    } else {
        ++failedSyncRuns_;
        // Progress keeps its last value, showing how far the failed run came.
        currentPhase_ = QStringLiteral("failed");
    }
    lifetime_.add(session_);
    // When this write fails, no log entry is made, but the totals in memory already include the
    // run, so the next successful write saves them.
    if (auto persisted = persistLifetime(); !persisted) return persisted;

    SyncLogFields fields;
    fields.level = success ? SyncLogLevel::info : SyncLogLevel::error;
    fields.durationMs = duration.count();
    fields.details = syncMetricsToJson(session_);
    return log_.append(success ? QStringLiteral("sync.completed") : QStringLiteral("sync.failed"),
                       success ? QString() : error.value_or(QString()), fields);
}

SyncStatistics SyncObservability::statistics() const {
    SyncStatistics statistics;
    statistics.lastSuccessfulSyncAt = lastSuccessfulSyncAt_;
    statistics.lastSyncDuration = lastSyncDuration_;
    statistics.totalSyncRuns = totalSyncRuns_;
    statistics.successfulSyncRuns = successfulSyncRuns_;
    statistics.failedSyncRuns = failedSyncRuns_;
    statistics.session = session_;
    statistics.lifetime = lifetime_;
    statistics.progress = progress_;
    statistics.currentPhase = currentPhase_;
    return statistics;
}

// Writes full totals under a fixed id, not increments, so repeating the call does not count
// anything twice.
FailureOr<void> SyncObservability::persistLifetime() {
    using namespace syncmap;
    return db_.put(LocalEntityType::syncMeta,
                   {{"id", toStd(lifetimeRowId)},
                    {"kind", "sync_lifetime_metrics"},
                    {"schoolId", ""},
                    {"metrics", syncMetricsToJson(lifetime_)},
                    {"lastSuccessfulSyncAt", dateJson(lastSuccessfulSyncAt_)},
                    {"lastSyncDurationMs", lastSyncDuration_ ? Json(lastSyncDuration_->count()) : Json(nullptr)},
                    {"totalSyncRuns", totalSyncRuns_},
                    {"successfulSyncRuns", successfulSyncRuns_},
                    {"failedSyncRuns", failedSyncRuns_},
                    {"updatedAt", dateJson(clock_.now())},
                    {"dirty", false},
                    {"version", 1}});
}

void SyncObservability::loadPersisted() {
    const auto row = db_.getById(LocalEntityType::syncMeta, lifetimeRowId);
    // With no saved row, the values in memory stay as they are.
    if (!row) return;
    lifetime_ = syncMetricsFromJson(row->value("metrics", Json::object()));
    JsonFieldReader read(*row);
    lastSuccessfulSyncAt_ = read.optionalTime("lastSuccessfulSyncAt");
    totalSyncRuns_ = read.integer("totalSyncRuns", 0, RealNumbers::cutToWhole);
    successfulSyncRuns_ = read.integer("successfulSyncRuns", 0, RealNumbers::cutToWhole);
    failedSyncRuns_ = read.integer("failedSyncRuns", 0, RealNumbers::cutToWhole);
    if (const auto duration = read.optionalInteger("lastSyncDurationMs", RealNumbers::cutToWhole))
        lastSyncDuration_ = std::chrono::milliseconds(*duration);
}

} // namespace morvik
