#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <chrono>
#include <optional>

namespace morvik {

// The synchroniser's counters, of one run or of the whole life of the installation.
struct SyncMetrics {
    qint64 uploadsAttempted = 0;
    qint64 uploadsSucceeded = 0;
    qint64 uploadsFailed = 0;
    qint64 downloadsAttempted = 0;
    qint64 downloadsSucceeded = 0;
    qint64 downloadsFailed = 0;
    qint64 conflictsResolved = 0;
    qint64 conflictsServerWins = 0;
    qint64 conflictsClientWins = 0;
    qint64 conflictsMerged = 0;
    qint64 firestoreReads = 0;
    qint64 firestoreWrites = 0;
    qint64 batchWrites = 0;
    qint64 batchDeletes = 0;
    qint64 bytesApproxIn = 0;
    qint64 bytesApproxOut = 0;
    qint64 duplicateDownloadsSkipped = 0;
    qint64 deadLetterCount = 0;
    qint64 retriesScheduled = 0;

    void resetSession() { *this = SyncMetrics{}; }
    // Adds every counter of `other`.
    void add(const SyncMetrics& other);

    bool operator==(const SyncMetrics&) const = default;
};

// The 19 counters under their names, in declaration order.
Json syncMetricsToJson(const SyncMetrics& metrics);

// A missing or non-numeric counter reads as 0.
SyncMetrics syncMetricsFromJson(const Json& map);

// A snapshot of the synchroniser's run statistics.
struct SyncStatistics {
    std::optional<QDateTime> lastSuccessfulSyncAt;
    std::optional<std::chrono::milliseconds> lastSyncDuration;
    qint64 totalSyncRuns = 0;
    qint64 successfulSyncRuns = 0;
    qint64 failedSyncRuns = 0;
    SyncMetrics session;
    SyncMetrics lifetime;
    double progress = 0.0;
    QString currentPhase;

    bool operator==(const SyncStatistics&) const = default;
};

Json syncStatisticsToJson(const SyncStatistics& statistics);

} // namespace morvik
