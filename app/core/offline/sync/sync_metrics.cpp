/*
 * Converts sync counters and run statistics to JSON, reads counters back and sums them. One table
 * pairs each counter's JSON name with a pointer to its member, and writing, reading and adding all
 * walk that table, so the three cover the same counters. The statistics snapshot is only written
 * here, with its two counter sets nested as objects under "session" and "lifetime".
 */
#include "app/core/offline/sync/sync_metrics.h"

#include "app/core/offline/sync/sync_map_fields.h"
#include "app/core/utils/field_reader.h"

#include <array>
#include <utility>

namespace morvik {

namespace {

using Counter = qint64 SyncMetrics::*;

const std::array<std::pair<const char*, Counter>, 19>& counters() {
    // A counter added to the struct but not here would be neither saved, loaded nor summed, with
    // no compile error. The size must match the rows: a missing row would leave a null name and a
    // null member pointer for the loops to use.
    static const std::array<std::pair<const char*, Counter>, 19> all = {{
        {"uploadsAttempted", &SyncMetrics::uploadsAttempted},
        {"uploadsSucceeded", &SyncMetrics::uploadsSucceeded},
        {"uploadsFailed", &SyncMetrics::uploadsFailed},
        {"downloadsAttempted", &SyncMetrics::downloadsAttempted},
        {"downloadsSucceeded", &SyncMetrics::downloadsSucceeded},
        {"downloadsFailed", &SyncMetrics::downloadsFailed},
        {"conflictsResolved", &SyncMetrics::conflictsResolved},
        {"conflictsServerWins", &SyncMetrics::conflictsServerWins},
        {"conflictsClientWins", &SyncMetrics::conflictsClientWins},
        {"conflictsMerged", &SyncMetrics::conflictsMerged},
        {"firestoreReads", &SyncMetrics::firestoreReads},
        {"firestoreWrites", &SyncMetrics::firestoreWrites},
        {"batchWrites", &SyncMetrics::batchWrites},
        {"batchDeletes", &SyncMetrics::batchDeletes},
        {"bytesApproxIn", &SyncMetrics::bytesApproxIn},
        {"bytesApproxOut", &SyncMetrics::bytesApproxOut},
        {"duplicateDownloadsSkipped", &SyncMetrics::duplicateDownloadsSkipped},
        {"deadLetterCount", &SyncMetrics::deadLetterCount},
        {"retriesScheduled", &SyncMetrics::retriesScheduled},
    }};
    return all;
}

} // namespace

Json syncMetricsToJson(const SyncMetrics& metrics) {
    Json map = Json::object();
    for (const auto& [name, counter] : counters())
        map[name] = metrics.*counter;
    return map;
}

SyncMetrics syncMetricsFromJson(const Json& map) {
    SyncMetrics metrics;
    JsonFieldReader read(map);
    for (const auto& [name, counter] : counters())
        metrics.*counter = read.integer(name, 0, RealNumbers::cutToWhole);
    return metrics;
}

// Leaves `other` unchanged, so adding the same run twice counts it twice: 40 uploads plus a run of
// 3 gives 43, then 46.
void SyncMetrics::add(const SyncMetrics& other) {
    for (const auto& entry : counters())
        this->*entry.second += other.*entry.second;
}

Json syncStatisticsToJson(const SyncStatistics& statistics) {
    // Both branches of the duration's conditional are wrapped in Json because a number and nullptr
    // share no common type.
    return {{"lastSuccessfulSyncAt", syncmap::dateJson(statistics.lastSuccessfulSyncAt)},
            {"lastSyncDurationMs",
             statistics.lastSyncDuration ? Json(statistics.lastSyncDuration->count()) : Json(nullptr)},
            {"totalSyncRuns", statistics.totalSyncRuns},
            {"successfulSyncRuns", statistics.successfulSyncRuns},
            {"failedSyncRuns", statistics.failedSyncRuns},
            {"progress", statistics.progress},
            {"currentPhase", toStd(statistics.currentPhase)},
            {"session", syncMetricsToJson(statistics.session)},
            {"lifetime", syncMetricsToJson(statistics.lifetime)}};
}

} // namespace morvik
