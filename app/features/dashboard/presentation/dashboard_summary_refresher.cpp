/*
 * Runs the summary refresh for one signed-in user, at construction and then on a repeating timer.
 * The constructor starts the timer and makes the first call to refreshNow(), which hands its
 * sources to DashboardSummaryRefresh::run and invalidates five dashboard providers when that ends.
 * The running_ flag keeps runs from overlapping, and a sign-out or a change of user stops the
 * timer.
 */
#include "app/features/dashboard/presentation/dashboard_summary_refresher.h"

#include "app/core/async/future_outcome.h"
#include "app/core/logging/audit_logger_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/state/provider_container.h"
#include "app/core/tenancy/tenancy_providers.h"
#include "app/features/dashboard/data/dashboard_summary_refresh.h"
#include "app/features/dashboard/presentation/dashboard_summary_providers.h"

#include <QtCore/QPointer>
#include <QtCore/QPromise>

namespace morvik {

DashboardSummaryRefresher::DashboardSummaryRefresher(ProviderContainer& container, QString uid, QObject* parent)
    : QObject(parent), container_(container), uid_(std::move(uid)) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { refreshNow(); });
    signedIn_ = container_.listen(signedInUserProvider, [this](const std::optional<AppUser>& user) {
        // Compared by uid, so a change to the same user's other data leaves the timer running.
        if (!user || user->uid != uid_) timer_.stop();
    });
    timer_.start();
    refreshNow();
}

QFuture<void> DashboardSummaryRefresher::refreshNow() {
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    // Checked again at each call, because refreshNow() is public and can be called after the timer
    // has stopped.
    if (!user || user->uid != uid_) {
        timer_.stop();
        return QtFuture::makeReadyFuture();
    }
    // A tick or a call during a run is dropped, not queued; its future is finished at once and
    // does not wait for the run.
    if (running_) return QtFuture::makeReadyFuture();
    running_ = true;
    DashboardRefreshSources sources;
    sources.documents = container_.read(documentDatabaseProvider);
    sources.clock = container_.read(clockProvider);
    sources.audit = container_.read(auditLoggerProvider);
    sources.platformAnalytics = container_.read(platformAnalyticsSourceProvider);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished<FailureOr<void>>(
        DashboardSummaryRefresh::run(std::move(sources), *user, container_.read(effectiveSchoolIdProvider)), this,
        [this, promise](const QFuture<FailureOr<void>>&) {
            running_ = false;
            // Reached whether the run succeeded or failed, since the outcome is not looked at.
            // running_ is cleared first, so a refresh asked for from here on can start.
            container_.invalidate(platformStatsProvider);
            container_.invalidate(schoolStatsProvider);
            container_.invalidate(schoolsOverviewProvider);
            container_.invalidate(platformActivityProvider);
            container_.invalidate(schoolActivityProvider);
            promise->finish();
        });
    return promise->future();
}

Subscription startDashboardSummaryRefresh(ProviderContainer& container, const QString& uid) {
    auto* refresher = new DashboardSummaryRefresher(container, uid);
    // The QPointer turns null if the refresher is deleted elsewhere, and deleting null does
    // nothing.
    return Subscription([guard = QPointer<DashboardSummaryRefresher>(refresher)] { delete guard.data(); });
}

} // namespace morvik
