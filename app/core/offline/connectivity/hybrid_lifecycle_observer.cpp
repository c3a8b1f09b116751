/*
 * Maps lifecycle changes to cache and sync work on the offline stack. Each change cleans the
 * cache; a resume also prefetches the active school and starts a sync. The stack is reached
 * through callbacks that may be unset, so readiness and the callback are checked before use.
 */
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"

#include "app/core/cache/app_cache.h"
#include "app/core/async/future_outcome.h"
#include "app/core/logging/app_log.h"
#include "app/core/utils/json.h"
#include "app/core/utils/stack_trace.h"

namespace morvik {

void HybridLifecycleObserver::setStack(HybridLifecycleStack stack) {
    stack_ = std::move(stack);
}

void HybridLifecycleObserver::attach(AppLifecycleSource& source) {
    if (attached_) return;
    attached_ = true;
    lifecycle_ = source.listen([this](AppLifecycleState state) { didChangeAppLifecycleState(state); });
}

void HybridLifecycleObserver::didChangeAppLifecycleState(AppLifecycleState state) {
    if (!stackReady()) return;
    switch (state) {
    case AppLifecycleState::resumed:
        // Cleaning comes before the prefetch, so the cache is cleared out before it is filled.
        // Without an active school the prefetch is skipped but the sync still runs.
        cleanCache();
        if (activeSchoolId_)
            if (auto* cache = stack_.cache ? stack_.cache() : nullptr) cache->prefetchSchool(*activeSchoolId_);
        syncNow();
        return;
    case AppLifecycleState::inactive:
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
    case AppLifecycleState::detached:
        cleanCache();
        return;
    }
}

void HybridLifecycleObserver::setSchoolId(const QString& schoolId) {
    // Kept even when the stack is not ready, so a later resume or sync can use it.
    activeSchoolId_ = schoolId;
    if (stackReady() && stack_.setCurrentSchool) stack_.setCurrentSchool(schoolId);
}

void HybridLifecycleObserver::syncNow(const std::optional<QString>& schoolId) {
    if (!stackReady() || !stack_.syncAll) return;
    // Fixed now and captured, so the log names the school that was synced even if the active one
    // changes meanwhile.
    const std::optional<QString> school = schoolId ? schoolId : activeSchoolId_;
    whenFinished<FailureOr<void>>(stack_.syncAll(school, false), this, [school](const QFuture<FailureOr<void>>& done) {
        const auto outcome = futureOutcome(done);
        if (outcome) return;
        AppLog::error(QStringLiteral("HybridLifecycle.syncNow failed"),
                      Json{{"schoolId", school ? Json(toStd(*school)) : Json()}}, outcome.failure().message,
                      QStringLiteral("offline"), currentStackTrace());
    });
}

bool HybridLifecycleObserver::stackReady() const {
    // An unset callback counts as not ready; calling an empty std::function would throw.
    return stack_.isReady && stack_.isReady();
}

void HybridLifecycleObserver::cleanCache() {
    if (auto* cache = stack_.cache ? stack_.cache() : nullptr) cache->cleanup();
}

} // namespace morvik
