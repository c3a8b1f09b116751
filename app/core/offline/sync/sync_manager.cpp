/*
 * Runs the two-way synchronisation as a chain of steps on the event loop: upload, clean-up,
 * download, second upload, completion. A step starts when the future of the one before it has
 * finished, and a failure leads to fail() instead. The steps share one Run object, whose promise
 * is what the caller of syncAll() waits for. The running flag in the status keeps runs from
 * overlapping, so a chain has to reach complete() or fail(); otherwise the flag stays set and
 * later runs are dropped. Runs are triggered by the start, the scheduler, a restored connection or
 * an unfinished download.
 */
#include "app/core/offline/sync/sync_manager.h"

#include "app/core/async/future_outcome.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/sync/background_sync_scheduler.h"
#include "app/core/offline/sync/device_identity.h"
#include "app/core/offline/sync/sync_checkpoint_store.h"
#include "app/core/offline/sync/sync_downloader.h"
#include "app/core/offline/sync/sync_upload_pass.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/stack_trace.h"

#include "morvik/platform/async_failure.h"

#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <exception>
#include <vector>

namespace morvik {

namespace {

QFuture<void> finished() {
    return QtFuture::makeReadyFuture();
}

QFuture<void> failed(const QString& error) {
    return QtFuture::makeExceptionalFuture(AsyncFailure(error));
}

// The promise must have been started. It is finished on failure too, since setting the exception
// alone does not finish its future.
void settle(QPromise<void>& promise, const FailureOr<void>& outcome) {
    if (!outcome) promise.setException(std::make_exception_ptr(AsyncFailure(outcome.failure().message)));
    promise.finish();
}

} // namespace

// State of one run, kept alive by the closures of the steps still to come. If those are dropped
// with the synchroniser, the promise goes with them and Qt cancels its future, so a waiter is not
// left hanging.
struct SyncManager::Run {
    QString schoolId;
    bool force = false;
    QPromise<void> done;
    // The run's changes reach the files together at its end (and at most a second apart meanwhile),
    // instead of whole tables being written again for every item and page.
    std::vector<LocalRewriteHold> rewriteHolds;

    // The holds are released before the promise is finished, so that whoever waits for the run
    // hears of its end only after the held rewrites are let go.
    void end() {
        rewriteHolds.clear();
        done.finish();
    }
};

// The contexts below are built from deps_, which therefore has to stay declared before uploader_.
// The device id is passed as a function because it is still empty here and is read only by
// start().
SyncManager::SyncManager(SyncManagerDependencies dependencies)
    : deps_(std::move(dependencies)),
      uploader_(SyncItemUploadContext{.cloud = deps_.cloud,
                                      .localDb = deps_.localDb,
                                      .conflictResolver = deps_.conflictResolver,
                                      .observability = deps_.observability,
                                      .deviceId = [this] { return deviceId_; },
                                      .entityUploads = deps_.entityUploads,
                                      .collections = deps_.collections,
                                      .deletionLogRetention = deps_.deletionLogRetention}) {
    // With a download given from outside downloader_ stays null; downloadLatest() and download()
    // rely on exactly one of the two being there.
    if (deps_.download) return;
    downloader_ = std::make_unique<SyncDownloader>(SyncDownloadContext{
        .cloud = deps_.cloud,
        .localDb = deps_.localDb,
        .checkpoints = deps_.checkpoints,
        .conflictResolver = deps_.conflictResolver,
        .observability = deps_.observability,
        .shouldStop = [this] { return paused_ || !deps_.connectivity.online(); },
        .reportProgress = [this](double progress) { update({.progress = progress, .currentPhase = "download"}); },
        .clock = deps_.clock,
        .deletionLogRetention = deps_.deletionLogRetention,

        .cloudAnswered = [this](const std::optional<QString>& failure) { noteCloudAnswer(failure); },
        .progressChanged = [this](const SyncDownloadProgress& progress) { update({.download = progress}); },
        .targets = deps_.collections.downloadTargets(),
        .accessRules = deps_.collections.downloadAccessRules()});
}

SyncManager::~SyncManager() {
    // The scheduler is only referenced and may outlive this object, while its callback captures
    // this.
    deps_.scheduler.setCallback({});
}

QFuture<void> SyncManager::start() {
    if (started_) return finished();
    // Set before the steps run, so a start that failed is not repeated by a later call either.
    started_ = true;
    if (auto started = startSteps(); !started) return failed(started.failure().message);
    return finished();
}

FailureOr<void> SyncManager::startSteps() {
    deps_.observability.loadPersisted();
    auto deviceId = deps_.deviceIdentity.getDeviceId();
    if (!deviceId) return deviceId.failure();
    deviceId_ = *deviceId;
    // Uploads interrupted in an earlier session go back to the queue before it is counted and
    // before the first run looks for items.
    if (auto rolledBack = deps_.syncQueue.rollbackInProgress(); !rolledBack) return rolledBack.failure();

    const SyncStatistics statistics = deps_.observability.statistics();
    std::optional<QDateTime> lastSyncAt = statistics.lastSuccessfulSyncAt;
    // The preference written by rememberLastSync() is only the fallback for statistics that hold
    // no successful sync; when it cannot be read either, the time stays unset.
    if (!lastSyncAt) {
        const auto preferences = deps_.preferences ? deps_.preferences() : FailureOr<PreferencesStore*>(nullptr);
        if (preferences && *preferences)
            if (const auto stored = (*preferences)->getString(QString::fromLatin1(lastSyncPreferenceKey)))
                lastSyncAt = parseIsoDateTime(*stored);
    }
    const auto pending = deps_.syncQueue.count();
    if (!pending) return pending.failure();
    update({.networkState = connectivityState(),
            .pendingCount = *pending,
            .lastSyncAt = lastSyncAt,
            .lastSyncDuration = statistics.lastSyncDuration});

    connectivitySubscription_ =
        deps_.connectivity.onlineStream().listen([this](const bool& online) { onConnectivityChanged(online); });
    // The school is looked up at each tick, so a change of the current school takes effect without
    // setting the callback again.
    deps_.scheduler.setCallback([this] { return paused_ ? finished() : syncAll(currentSchoolId_, false); });
    deps_.scheduler.start();
    if (deps_.connectivity.online() && !paused_) {
        logTrigger(QStringLiteral("app_start"));
        (void)syncAll();
    }
    return {};
}

void SyncManager::onConnectivityChanged(bool online) {
    // Coming online during a run shows as syncing, not online, because the run is still going on.
    update({.networkState = !online             ? HybridNetworkState::offline
                            : status_.isRunning ? HybridNetworkState::syncing
                                                : HybridNetworkState::online});
    if (!online || paused_) return;
    // What waited only for the cloud to be reached goes now, not at the end of its back-off.
    if (auto released = deps_.syncQueue.endNetworkWaits(); !released)
        Console::writeLine(QStringLiteral("SyncManager could not release the items waiting for the network: ") +
                           released.failure().message);
    logTrigger(QStringLiteral("internet_restored"));
    (void)syncAll(currentSchoolId_, false);
}

void SyncManager::logTrigger(const QString& reason) {
    recordSyncEvent(deps_.observability.log(), QStringLiteral("sync.trigger"), reason);
}

QFuture<void> SyncManager::syncAll(const std::optional<QString>& schoolId, bool force) {
    if (paused_) return finished();
    if (!deps_.connectivity.online()) {
        update({.networkState = HybridNetworkState::offline});
        return finished();
    }
    // The checks come before the school is taken over: a school passed while paused, offline or
    // during another run does not replace the current one.
    if (status_.isRunning) return finished(); // dropped, not queued
    if (schoolId) currentSchoolId_ = *schoolId;

    auto run = std::make_shared<Run>();
    run->schoolId = currentSchoolId_.value_or(QString());
    run->force = force;
    run->rewriteHolds = holdRewrites();
    run->done.start();
    QFuture<void> done = run->done.future();

    deps_.observability.beginRun();
    // The running flag is set before the first upload is started, so that a call to syncAll() made
    // from a status listener already finds the run and returns.
    update({.networkState = HybridNetworkState::syncing,
            .isRunning = true,
            .progress = 0.0,
            .currentPhase = "upload",
            .clearError = true});
    continueRun(uploadPending(), run, [this, run] { cleanUp(run); });
    return done;
}

void SyncManager::cleanUp(const std::shared_ptr<Run>& run) {
    deps_.observability.setProgress(QStringLiteral("cleanup"), 0.4);
    if (auto cleared = deps_.syncQueue.clearCompleted(); !cleared) return fail(run, cleared.failure().message);
    if (auto removed = deps_.syncQueue.cleanup(); !removed) return fail(run, removed.failure().message);
    download(run);
}

bool SyncManager::downloadIsDue(const QString& schoolId, bool force) const {
    // Without a school there is nothing to download, not even when forced.
    if (schoolId.isEmpty()) return false;
    // An unfinished download has to count as due here: the run that continues it starts right
    // after the last one, well inside the interval, and would otherwise skip it.
    if (force || downloadToContinue_ || !lastDownloadAt_ || lastDownloadSchoolId_ != schoolId) return true;
    // The comparison is strict and in milliseconds: with an interval of 45 s, a run exactly 45000
    // ms after the last download still skips it, and one at 45001 ms downloads.
    return lastDownloadAt_->msecsTo(deps_.clock.now()) >
           std::chrono::duration_cast<std::chrono::milliseconds>(downloadInterval).count();
}

void SyncManager::download(const std::shared_ptr<Run>& run) {
    if (!downloadIsDue(run->schoolId, run->force)) {
        if (!run->schoolId.isEmpty()) ++deps_.observability.session().duplicateDownloadsSkipped;
        // A skipped download does not end the run; the second upload and the completion still
        // follow.
        return uploadAgain(run);
    }
    deps_.observability.setProgress(QStringLiteral("download"), 0.5);
    update({.progress = 0.5, .currentPhase = "download"});
    continueRun(downloadLatest(!run->force, run->schoolId), run, [this, run] {
        // Reached only when the download's future succeeded, so the interval counts from the end
        // of such a download, not from its beginning. A later run for another school is due at
        // once, since the school is remembered with the time.
        lastDownloadAt_ = deps_.clock.now();
        lastDownloadSchoolId_ = run->schoolId;
        downloadToContinue_ = downloader_ && downloader_->leftCollectionsToContinue();
        uploadAgain(run);
    });
}

void SyncManager::uploadAgain(const std::shared_ptr<Run>& run) {
    deps_.observability.setProgress(QStringLiteral("retry_upload"), 0.9);
    continueRun(uploadPending(), run, [this, run] { complete(run); });
}

void SyncManager::complete(const std::shared_ptr<Run>& run) {
    const QDateTime syncedAt = deps_.clock.now();
    rememberLastSync(syncedAt);
    // Both store calls come before the status is published, so "completed" is announced only when
    // the statistics were closed and the queue could be counted; otherwise fail() ends the run.
    if (auto ended = deps_.observability.endRun(true); !ended) return fail(run, ended.failure().message);
    const auto pending = deps_.syncQueue.count();
    if (!pending) return fail(run, pending.failure().message);
    const SyncStatistics statistics = deps_.observability.statistics();
    const SyncMetrics& counters = statistics.session;
    // The network state follows the connectivity: it may have gone while the run finished.
    update({.networkState = connectivityState(),
            .pendingCount = *pending,
            .lastSyncAt = syncedAt,
            .isRunning = false,
            .progress = 1.0,
            .currentPhase = "completed",
            .lastSyncDuration = statistics.lastSyncDuration,
            .uploadedCount = counters.uploadsSucceeded,
            .downloadedCount = counters.downloadsSucceeded,
            .conflictCount = counters.conflictsResolved,
            .deadLetterCount = counters.deadLetterCount,
            .clearError = true});
    // The status has already dropped the running flag, so a caller that starts another run as soon
    // as this one's future finishes is not turned away.
    run->end();
    // A collection longer than a run goes on in the next run at once, not at the next tick.
    if (downloadToContinue_)
        QTimer::singleShot(0, &context_, [this, schoolId = run->schoolId] {
            // Checked again because the event loop has turned since: a pause, a lost connection or
            // another run that finished the download makes this one needless.
            if (!downloadToContinue_ || paused_ || !deps_.connectivity.online()) return;
            logTrigger(QStringLiteral("download_continues"));
            (void)syncAll(schoolId, false);
        });
}

// Ends a run that cannot go on. The future finishes normally, without an exception, so the error
// reaches callers only through lastError in the status. The items still in progress are set back
// before the count, which therefore includes them as the queue now sees them.
void SyncManager::fail(const std::shared_ptr<Run>& run, const QString& error) {
    writeLineWithStackTrace(QStringLiteral("SyncManager.syncAll failed: ") + error);
    // The error is reported; should the store refuse these too, the next start rolls back again.
    (void)deps_.syncQueue.rollbackInProgress();
    (void)deps_.observability.endRun(false, error);
    const auto pending = deps_.syncQueue.count();
    update({.networkState = connectivityState(),
            .pendingCount = pending ? std::optional<qint64>(*pending) : std::nullopt,
            .lastError = error,
            .isRunning = false,
            .currentPhase = "failed",
            .lastSyncDuration = deps_.observability.statistics().lastSyncDuration});
    run->end();
}

void SyncManager::rememberLastSync(const QDateTime& at) {
    const auto preferences = deps_.preferences ? deps_.preferences() : FailureOr<PreferencesStore*>(nullptr);
    if (!preferences || !*preferences) return;
    // A store that cannot write keeps the last sync time of the statistics only.
    (void)(*preferences)->setString(QString::fromLatin1(lastSyncPreferenceKey), isoDateTimeText(at));
}

QFuture<void> SyncManager::uploadPending() {
    // Reported as finished rather than failed, so a run that loses the connection moves on to its
    // next step instead of ending with an error.
    if (!deps_.connectivity.online() || paused_) return finished();
    // The promise and the holds are shared because the closure below becomes a std::function,
    // which must be copyable, and a QPromise can only be moved.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    // The pass takes holds of its own, since it can also be called outside a run; inside one, the
    // run's holds remain after these are released.
    auto holds = std::make_shared<std::vector<LocalRewriteHold>>(holdRewrites());
    SyncUploadPassHooks hooks{
        .paused = [this] { return paused_; },
        .online = [this] { return deps_.connectivity.online(); },
        .itemFinished =
            [this](qsizetype remaining, double progress) {
                update({.pendingCount = remaining, .progress = progress, .currentPhase = "upload"});
            },
        .cloudAnswered = [this](const std::optional<QString>& failure) { noteCloudAnswer(failure); },
    };
    afterwards(SyncUploadPass::run(&context_, deps_.syncQueue, uploader_, deps_.observability, std::move(hooks)),
               [this, done, holds](const FailureOr<void>& uploaded) {
                   holds->clear(); // the pass's marks reach the files before anyone hears of its end
                   if (!uploaded) return settle(*done, uploaded);
                   // Counted afresh from the queue, since the last number reported by the pass
                   // need not cover items queued in the meantime.
                   const auto pending = deps_.syncQueue.count();
                   if (!pending) return settle(*done, pending.failure());
                   update({.pendingCount = *pending});
                   settle(*done, {});
               });
    return done->future();
}

std::vector<LocalRewriteHold> SyncManager::holdRewrites() {
    std::vector<LocalRewriteHold> holds;
    holds.push_back(deps_.localDb.holdRewrites());
    holds.push_back(deps_.syncQueue.holdRewrites());
    return holds;
}

QFuture<void> SyncManager::downloadLatest(bool incremental, const QString& schoolId) {
    return deps_.download ? deps_.download(incremental, schoolId) : downloader_->downloadLatest(incremental, schoolId);
}

void SyncManager::pause() {
    // Nothing sets this back. The upload hooks and the downloader's stop check read the flag,
    // which is how a run under way learns of the pause.
    paused_ = true;
    deps_.syncQueue.pauseQueue();
    deps_.scheduler.stop();
    update({.currentPhase = "paused"});
}

void SyncManager::dispose() {
    deps_.scheduler.dispose();
    // The connectivity handler publishes a status, so it is cut off before the channel closes.
    connectivitySubscription_.cancel();
    statusStream_.close();
}

void SyncManager::update(const HybridSyncStatusChanges& changes) {
    // The one place where the status changes; it is stored before it is published, so a listener
    // that asks currentStatus() sees the same state it was sent.
    status_ = status_.copyWith(changes);
    statusStream_.publish(status_);
}

void SyncManager::noteCloudAnswer(const std::optional<QString>& failure) {
    // No failure means the server answered. A failure counts against the connection only when it
    // says that the cloud was unreachable; another one, such as a refused write, leaves the
    // connectivity as it was.
    if (!failure)
        deps_.connectivity.noteCloudOutcome(true);
    else if (isCloudUnreachable(ServerFailure(*failure)))
        deps_.connectivity.noteCloudOutcome(false);
}

HybridNetworkState SyncManager::connectivityState() const {
    return deps_.connectivity.online() ? HybridNetworkState::online : HybridNetworkState::offline;
}

void SyncManager::afterwards(const QFuture<void>& future, std::function<void(const FailureOr<void>&)> step) {
    whenFinished<void>(future, &context_,
                       [step = std::move(step)](const QFuture<void>& done) { step(futureOutcome(done)); });
}

void SyncManager::continueRun(const QFuture<void>& future, const std::shared_ptr<Run>& run,
                              std::function<void()> step) {
    afterwards(future, [this, run, step = std::move(step)](const FailureOr<void>& outcome) {
        if (!outcome) return fail(run, outcome.failure().message);
        // An exception escaping from a step would leave the run without an end, its future
        // unfinished and the running flag set, so it is turned into a failed run here.
        try {
            step();
        } catch (const std::exception& error) {
            fail(run, QString::fromUtf8(error.what()));
        }
    });
}

} // namespace morvik
