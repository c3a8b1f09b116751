/*
 * Runs rounds of maintenance from a timer, one at a time. runTick cleans the cache and waits for
 * the master data, then afterMasterData does the scan, the attachments and the sync; each path
 * ends in finish, directly or through fail. busy_ is held from the start of a round to its end,
 * across both waits, and the shared Tick carries the round's number and promise through the
 * continuations. Errors are logged and don't reach whoever waits for the round.
 */
#include "app/core/offline/maintenance/background_job_service.h"

#include "app/core/async/future_outcome.h"
#include "app/core/enterprise/enterprise_config.h"
#include "app/core/enterprise/enterprise_logger.h"
#include "app/core/offline/maintenance/cache_manager.h"
#include "app/core/offline/maintenance/data_integrity_service.h"
#include "app/core/offline/maintenance/offline_stack_maintenance_hooks.h"
#include "app/core/utils/stack_trace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPromise>
#include <QtCore/QTimer>

namespace morvik {

struct BackgroundJobService::Tick {
    int number = 0;
    QPromise<void> done;
};

BackgroundJobService::BackgroundJobService(BackgroundJobHooks hooks, EnterpriseConfig& config,
                                           CacheManager& cacheManager, DataIntegrityService& integrity,
                                           OfflineAttachmentQueue& attachments)
    : hooks_(std::move(hooks)), config_(config), cacheManager_(cacheManager), integrity_(integrity),
      attachments_(attachments) {}

BackgroundJobService::~BackgroundJobService() = default;

// With the flag off started_ stays false, so a later call can still start the job. Once started it
// stays true, even after dispose, and further calls do nothing.
void BackgroundJobService::start() {
    if (started_ || !config_.flag(QStringLiteral("background_jobs"))) return;
    started_ = true;
    timer_ = std::make_unique<QTimer>(); // replaces, and so cancels, any earlier timer
    timer_->setInterval(EnterpriseConfig::maintenanceInterval);
    connect(timer_.get(), &QTimer::timeout, this, [this] { runTick(); });
    timer_->start();
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &BackgroundJobService::dispose);
    EnterpriseLogger::info(QStringLiteral("background jobs started"), QStringLiteral("sync"));
}

// Only the timer stops; a round already under way goes on to its end.
void BackgroundJobService::dispose() {
    if (timer_) timer_->stop();
}

// A call during a running round gets a finished future, not that round's, and doesn't advance
// tickCount_.
QFuture<void> BackgroundJobService::runTick() {
    if (busy_) return QtFuture::makeReadyFuture();
    busy_ = true;
    auto tick = std::make_shared<Tick>();
    tick->number = ++tickCount_;
    tick->done.start();
    // Taken before the work begins, since the round may end before this function returns.
    QFuture<void> finished = tick->done.future();
    try {
        EnterpriseLogger::debug(QStringLiteral("background tick"), QStringLiteral("sync"),
                                Json{{"reason", "timer"}, {"tick", tick->number}});
        cacheManager_.cleanup();
        if (!hooks_.ensureMasterDataLoaded) {
            afterMasterData(tick);
            return finished;
        }
        whenFinished<void>(hooks_.ensureMasterDataLoaded(), this, [this, tick](const QFuture<void>& loaded) {
            // A failed load is only a warning, and the round goes on with what is there.
            if (const auto outcome = futureOutcome(loaded); !outcome)
                EnterpriseLogger::warning(QStringLiteral("master data refresh skipped"),
                                          Json{{"error", toStd(outcome.failure().message)}});
            afterMasterData(tick);
        });
    } catch (const std::exception& error) {
        fail(tick, QString::fromUtf8(error.what()), currentStackTrace());
    }
    return finished;
}

void BackgroundJobService::afterMasterData(const std::shared_ptr<Tick>& tick) {
    try {
        // Counted from 1, so rounds 4, 8 and 12 scan and rounds 1 to 3 don't.
        if (tick->number % integrityScanEveryTicks == 0) integrity_.scanPreferences(isScannedPreference);
        if (stackReadyAndOnline()) attachments_.processQueue(maintenanceUpload);
        // The synchroniser is asked only once the stack is known to be ready.
        const bool syncIdle = stackReadyAndOnline() && hooks_.isSyncIdle && hooks_.isSyncIdle();
        // A busy synchroniser ends the round here, but its attachments have been processed by
        // then.
        if (!syncIdle || !hooks_.syncAll) {
            finish(tick);
            return;
        }
        whenFinished<void>(hooks_.syncAll(), this, [this, tick](const QFuture<void>& synced) {
            if (const auto outcome = futureOutcome(synced); !outcome) {
                fail(tick, outcome.failure().message, {});
                return;
            }
            finish(tick);
        });
    } catch (const std::exception& error) {
        fail(tick, QString::fromUtf8(error.what()), currentStackTrace());
    }
}

// busy_ is cleared first, so code that reacts to the finished future can begin another round.
void BackgroundJobService::finish(const std::shared_ptr<Tick>& tick) {
    busy_ = false;
    tick->done.finish();
}

void BackgroundJobService::fail(const std::shared_ptr<Tick>& tick, const QString& error, const QString& stackTrace) {
    EnterpriseLogger::error(error, stackTrace);
    finish(tick);
}

// The order matters: isOnline isn't called until the stack has said it is ready.
bool BackgroundJobService::stackReadyAndOnline() const {
    return hooks_.isStackReady && hooks_.isStackReady() && hooks_.isOnline && hooks_.isOnline();
}

// Matches anywhere in the key and by case: "user_cache_v2" is scanned, "Cache" is not.
bool BackgroundJobService::isScannedPreference(const QString& key) {
    return key.contains(u"cache") || key.contains(u"auth") || key.contains(u"enterprise");
}

FailureOr<QString> BackgroundJobService::maintenanceUpload(const OfflineAttachmentItem& item) {
    return QStringLiteral("queued://%1/%2/%3").arg(item.entityType, item.entityId, item.fileName);
}

} // namespace morvik
