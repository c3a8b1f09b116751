/*
 * Records background work from start to end as a series of task copies. schedule() stores a
 * running task and starts its body; progress reports, cancel() and finish() each replace the
 * stored copy. Changes go through store(), which keeps order_ and registry_ in step and publishes
 * the new copy. cancelFlags_ is kept apart from the status, so finish() still knows about a
 * cancellation when the work ends.
 */
#include "app/core/desktop/desktop_background_task_manager.h"

#include "app/core/async/future_outcome.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/stack_trace.h"
#include "app/core/utils/uuid.h"

#include <algorithm>
#include <exception>

namespace morvik {

namespace {
// An exception thrown while the body is starting becomes a finished future holding a failure, so
// schedule() treats it like work that failed later.
QFuture<FailureOr<void>> start(const DesktopTaskBody& body, const DesktopProgressReporter& progress) {
    try {
        return body(progress);
    } catch (const std::exception& error) {
        return QtFuture::makeReadyFuture(FailureOr<void>(GenericFailure(QString::fromUtf8(error.what()))));
    } catch (...) {
        return QtFuture::makeReadyFuture(FailureOr<void>(GenericFailure(QStringLiteral("unknown error"))));
    }
}
} // namespace

DesktopBackgroundTaskManager::DesktopBackgroundTaskManager(const Clock& clock) : clock_(clock) {}

QString DesktopBackgroundTaskManager::schedule(const QString& kind, const QString& name, DesktopTaskBody body) {
    const QString id = newUuidV4();
    cancelFlags_[id] = false;
    const DesktopBackgroundTask task{.id = id,
                                     .name = name,
                                     .kind = kind,
                                     .status = DesktopTaskStatus::running,
                                     .progress = 0.0,
                                     .startedAt = clock_.now(),
                                     .completedAt = std::nullopt,
                                     .error = std::nullopt};
    // Stored before the body starts, because the body may report progress at once and
    // reportProgress() drops reports for an id it cannot find.
    store(task);

    const DesktopProgressReporter progress = [this, lifetime = std::weak_ptr<int>(lifetime_), id](double fraction) {
        if (!lifetime.expired()) reportProgress(id, fraction);
    };
    whenFinished<FailureOr<void>>(start(body, progress), &context_, [this, task](const QFuture<FailureOr<void>>& work) {
        finish(task, futureOutcome(work));
    });
    return id;
}

void DesktopBackgroundTaskManager::store(const DesktopBackgroundTask& task) {
    // Only a new id joins order_, so an updated task keeps its first place.
    if (!registry_.contains(task.id)) order_.push_back(task.id);
    registry_.insert(task.id, task);
    updates_.publish(task);
}

void DesktopBackgroundTaskManager::reportProgress(const QString& id, double fraction) {
    if (cancelFlags_.value(id)) return;
    const auto it = registry_.constFind(id);
    if (it == registry_.constEnd() || it->status != DesktopTaskStatus::running) return;
    auto next = *it;
    // Fractions outside the range are pulled in: 1.3 is stored as 1.0 and -0.2 as 0.0.
    next.progress = std::clamp(fraction, 0.0, 1.0);
    store(next);
}

void DesktopBackgroundTaskManager::finish(const DesktopBackgroundTask& first, const FailureOr<void>& outcome) {
    // Starts from the latest stored copy, since `first` still has the progress of 0.0 it was
    // scheduled with.
    auto next = registry_.value(first.id, first);
    // For a cancelled task this replaces the time of cancelling with the time its work ended.
    next.completedAt = clock_.now();
    // Failure is tested before the cancel flag, so cancelled work that then fails ends as failed,
    // with its error. Cancelled work that succeeds keeps its last progress, say 0.4, instead of
    // 1.0.
    if (!outcome) {
        writeLineWithStackTrace(
            QStringLiteral("Background task %1 failed: %2").arg(next.name, outcome.failure().message));
        next.status = DesktopTaskStatus::failed;
        next.error = outcome.failure().message;
    } else if (cancelFlags_.value(first.id)) {
        next.status = DesktopTaskStatus::cancelled;
    } else {
        next.status = DesktopTaskStatus::completed;
        next.progress = 1.0;
    }
    store(next);
}

void DesktopBackgroundTaskManager::cancel(const QString& id) {
    // Set before the lookup, so the flag is kept even when the id is unknown or the task has
    // ended.
    cancelFlags_[id] = true;
    const auto it = registry_.constFind(id);
    if (it == registry_.constEnd() || !it->isActive()) return;
    auto next = *it;
    next.status = DesktopTaskStatus::cancelled;
    next.completedAt = clock_.now();
    store(next);
}

void DesktopBackgroundTaskManager::cancelAll() {
    // A copy, so that a task scheduled in response to a published update cannot invalidate the
    // loop's iterators by growing order_.
    const auto ids = order_;
    for (const QString& id : ids)
        cancel(id);
}

Json DesktopBackgroundTaskManager::checkpointAll() const {
    Json list = Json::array();
    // Goes through order_ because QHash iterates in no useful order.
    for (const QString& id : order_)
        list.push_back(desktopBackgroundTaskToJson(registry_.value(id)));
    return Json{{"at", toStd(isoDateTimeText(clock_.now()))}, {"tasks", std::move(list)}};
}

std::vector<DesktopBackgroundTask> DesktopBackgroundTaskManager::tasks() const {
    std::vector<DesktopBackgroundTask> all;
    all.reserve(order_.size());
    for (const QString& id : order_)
        all.push_back(registry_.value(id));
    return all;
}

std::vector<DesktopBackgroundTask> DesktopBackgroundTaskManager::active() const {
    // Filtering tasks() keeps registration order; queued tasks count as active too.
    auto all = tasks();
    std::erase_if(all, [](const DesktopBackgroundTask& task) { return !task.isActive(); });
    return all;
}

std::optional<DesktopBackgroundTask> DesktopBackgroundTaskManager::task(const QString& id) const {
    const auto it = registry_.constFind(id);
    if (it == registry_.constEnd()) return std::nullopt;
    return *it;
}

} // namespace morvik
