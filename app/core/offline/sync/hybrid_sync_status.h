#pragma once

#include "app/core/offline/sync/download_progress.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <chrono>
#include <optional>

namespace morvik {

// Connectivity as the synchroniser sees it: `syncing` while a run is under way and the network is up.
enum class HybridNetworkState { online, offline, syncing };

struct HybridSyncStatusChanges;

// The synchroniser's current status, broadcast on every change.
struct HybridSyncStatus {
    HybridNetworkState networkState = HybridNetworkState::online;
    // Queue items still needing attention, or the remainder during an upload.
    qint64 pendingCount = 0;
    // End of the last successful run.
    std::optional<QDateTime> lastSyncAt;
    // Text of the error of the last failed run.
    std::optional<QString> lastError;
    bool isRunning = false;
    // Progress of the current run, 0.0 to 1.0.
    double progress = 0.0;
    // Empty, or "upload", "download", "completed", "failed", "paused".
    QString currentPhase;
    std::optional<std::chrono::milliseconds> lastSyncDuration;
    // Counters of the last completed run.
    qint64 uploadedCount = 0;
    qint64 downloadedCount = 0;
    qint64 conflictCount = 0;
    qint64 deadLetterCount = 0;
    // Each collection's documents read of those counted, in the running download or the last one.
    SyncDownloadProgress download;

    HybridSyncStatus copyWith(const HybridSyncStatusChanges& changes) const;

    bool operator==(const HybridSyncStatus&) const = default;
};

// What `HybridSyncStatus::copyWith` changes: each given field, and `clearError` drops the last error
// (winning over a given one).
struct HybridSyncStatusChanges {
    std::optional<HybridNetworkState> networkState = std::nullopt;
    std::optional<qint64> pendingCount = std::nullopt;
    std::optional<QDateTime> lastSyncAt = std::nullopt;
    std::optional<QString> lastError = std::nullopt;
    std::optional<bool> isRunning = std::nullopt;
    std::optional<double> progress = std::nullopt;
    std::optional<QString> currentPhase = std::nullopt;
    std::optional<std::chrono::milliseconds> lastSyncDuration = std::nullopt;
    std::optional<qint64> uploadedCount = std::nullopt;
    std::optional<qint64> downloadedCount = std::nullopt;
    std::optional<qint64> conflictCount = std::nullopt;
    std::optional<qint64> deadLetterCount = std::nullopt;
    std::optional<SyncDownloadProgress> download = std::nullopt;
    bool clearError = false;
};

} // namespace morvik
