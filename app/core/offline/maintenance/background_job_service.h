#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/offline/maintenance/offline_attachment_queue.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class QTimer;

namespace morvik {

class CacheManager;
class DataIntegrityService;
class EnterpriseConfig;

// What the maintenance job reaches outside the enterprise services. An empty member counts as
// "not there": the stack as not ready, the machine as offline, the synchroniser as busy, no master
// data to load.
struct BackgroundJobHooks {
    std::function<bool()> isStackReady;
    std::function<bool()> isOnline;
    // Neither paused nor running.
    std::function<bool()> isSyncIdle;
    // A plain run (not forced) for the synchroniser's current school.
    std::function<QFuture<void>()> syncAll;
    std::function<QFuture<void>()> ensureMasterDataLoaded;
};

// The periodic maintenance of a long-running process: every 900 s it cleans the cache, makes sure
// the master data is loaded, every fourth time checks the stored JSON, sends the queued attachments
// and, online with an idle synchroniser, starts a sync. A tick that finds the previous one still
// running does nothing.
class BackgroundJobService : public QObject {
public:
    static constexpr int integrityScanEveryTicks = 4;

    BackgroundJobService(BackgroundJobHooks hooks, EnterpriseConfig& config, CacheManager& cacheManager,
                         DataIntegrityService& integrity, OfflineAttachmentQueue& attachments);
    ~BackgroundJobService() override;

    // Starts the periodic timer once, when the feature flag "background_jobs" is on; the first tick
    // comes one interval later.
    void start();
    // Stops the timer for good (the process is ending).
    void dispose();
    // One round of maintenance; finishes when its sync has.
    QFuture<void> runTick();

    bool isStarted() const { return started_; }
    bool isBusy() const { return busy_; }
    int tickCount() const { return tickCount_; }
    // The periodic timer, null until the job started.
    const QTimer* timer() const { return timer_.get(); }

    // The preferences the integrity scan looks at.
    static bool isScannedPreference(const QString& key);
    // Nothing leaves the machine from here: the file is only marked as queued for its record.
    static FailureOr<QString> maintenanceUpload(const OfflineAttachmentItem& item);

private:
    struct Tick;

    void afterMasterData(const std::shared_ptr<Tick>& tick);
    void finish(const std::shared_ptr<Tick>& tick);
    void fail(const std::shared_ptr<Tick>& tick, const QString& error, const QString& stackTrace);
    bool stackReadyAndOnline() const;

    BackgroundJobHooks hooks_;
    EnterpriseConfig& config_;
    CacheManager& cacheManager_;
    DataIntegrityService& integrity_;
    OfflineAttachmentQueue& attachments_;
    std::unique_ptr<QTimer> timer_;
    bool started_ = false;
    bool busy_ = false;
    int tickCount_ = 0;
};

} // namespace morvik
