#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/errors/failure_or.h"
#include "app/core/offline/sync/hybrid_sync_status.h"
#include "app/core/offline/sync/deletion_log_retention.h"
#include "app/core/offline/sync/sync_item_uploader.h"
#include "app/core/offline/queue/sync_queue_store.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class BackgroundSyncScheduler;
class Clock;
class DeviceIdentity;
class DocumentDatabase;
class HybridConnectivityService;
class PreferencesStore;
class SyncCheckpointStore;
class SyncDownloader;

struct SyncManagerDependencies {
    SyncCheckpointStore& checkpoints;
    ConflictResolver& conflictResolver;
    HybridConnectivityService& connectivity;
    DeviceIdentity& deviceIdentity;
    LocalDatabase& localDb;
    SyncObservability& observability;
    SyncQueueStore& syncQueue;
    BackgroundSyncScheduler& scheduler;
    // Read on every use; null, or a null database, while the cloud is not available.
    std::function<std::shared_ptr<DocumentDatabase>()> cloud;
    // The store of "hybrid_last_sync_at"; its failures are ignored.
    std::function<FailureOr<PreferencesStore*>()> preferences;
    const Clock& clock;
    // The download half of a run; null gives the synchroniser's own `SyncDownloader`.
    std::function<QFuture<void>(bool incremental, const QString& schoolId)> download = {};
    // Uploads of entity types given from outside (SyncItemUploader).
    SyncEntityUploads entityUploads = {};
    // What the synchroniser uploads as documents and downloads (none without it).
    SyncCollectionTable collections = {};
    // See SyncDownloadContext.
    std::chrono::days deletionLogRetention = defaultDeletionLogRetention;
};

// The two-way synchroniser between the local store and the cloud. A run uploads the queue's eligible
// items, clears finished ones, downloads the school's recent changes and uploads what is still
// pending; it yields to the event loop between items, so the user interface stays live and `pause`
// takes effect. Runs never overlap: one asked for during another returns at once. A download that
// leaves a collection at the page limit of a run is followed by another run at once, which goes on
// from the checkpoint. The status is broadcast on every change.
class SyncManager {
public:
    // A download for the same school again within this time is skipped unless forced.
    static constexpr std::chrono::seconds downloadInterval{45};
    static constexpr const char* lastSyncPreferenceKey = "hybrid_last_sync_at";

    explicit SyncManager(SyncManagerDependencies dependencies);
    ~SyncManager();
    SyncManager(const SyncManager&) = delete;
    SyncManager& operator=(const SyncManager&) = delete;

    // Once: loads the statistics, reads the device id, sets interrupted uploads back, publishes the
    // first status, follows connectivity, starts the scheduler and, when online, a first run. Fails
    // when the local store cannot be read; later calls do nothing.
    QFuture<void> start();
    // One run for the school (none: the current school, which a given school replaces); finishes
    // when the run, or the decision not to run, is over. Never fails: a failed run is reported in
    // the status.
    QFuture<void> syncAll(const std::optional<QString>& schoolId = std::nullopt, bool force = false);
    // Uploads the eligible queue items when online and not paused; fails when the queue cannot be
    // read or written.
    QFuture<void> uploadPending();
    // The download half of a run: the school's recent changes (all of them when not incremental).
    // Never fails.
    QFuture<void> downloadLatest(bool incremental, const QString& schoolId);
    // For good: no more runs or timer ticks; a run under way finishes its current item and ends.
    void pause();
    // Stops the scheduler and the connectivity subscription and closes the status channel.
    void dispose();

    const HybridSyncStatus& currentStatus() const { return status_; }
    const BroadcastStream<HybridSyncStatus>& statusStream() const { return statusStream_; }
    bool isPaused() const { return paused_; }

    const std::optional<QString>& currentSchoolId() const { return currentSchoolId_; }
    void setCurrentSchoolId(const QString& schoolId) { currentSchoolId_ = schoolId; }
    // Read once at start; empty before.
    const QString& deviceId() const { return deviceId_; }

private:
    struct Run;

    FailureOr<void> startSteps();
    void onConnectivityChanged(bool online);
    void logTrigger(const QString& reason);
    void update(const HybridSyncStatusChanges& changes);
    // A cloud call of the run that could not reach the server marks the desk offline; one that reached
    // it marks the cloud reachable.
    void noteCloudAnswer(const std::optional<QString>& failure);
    HybridNetworkState connectivityState() const;
    // Runs the step with the future's outcome once it has finished, on a later turn of the event loop.
    void afterwards(const QFuture<void>& future, std::function<void(const FailureOr<void>&)> step);
    // The run's next step once the future has finished; its failure, or an error the step raises,
    // fails the run.
    void continueRun(const QFuture<void>& future, const std::shared_ptr<Run>& run, std::function<void()> step);

    void cleanUp(const std::shared_ptr<Run>& run);
    void download(const std::shared_ptr<Run>& run);
    void uploadAgain(const std::shared_ptr<Run>& run);
    void complete(const std::shared_ptr<Run>& run);
    void fail(const std::shared_ptr<Run>& run, const QString& error);
    bool downloadIsDue(const QString& schoolId, bool force) const;
    // Holds the rewrites of the local store and of the queue's store for a run or a pass.
    std::vector<LocalRewriteHold> holdRewrites();
    void rememberLastSync(const QDateTime& at);

    SyncManagerDependencies deps_;
    SyncItemUploader uploader_;
    std::unique_ptr<SyncDownloader> downloader_;
    HybridSyncStatus status_;
    BroadcastStream<HybridSyncStatus> statusStream_;
    Subscription connectivitySubscription_;
    bool started_ = false;
    bool paused_ = false;
    std::optional<QDateTime> lastDownloadAt_;
    // The last download left a collection at its page limit: the next run goes on with it at once.
    bool downloadToContinue_ = false;
    QString lastDownloadSchoolId_;
    QString deviceId_;
    std::optional<QString> currentSchoolId_;
    // Receives the steps of runs; destroying the synchroniser drops the steps still waiting.
    QObject context_;
};

} // namespace morvik
