/*
 * Turns background task updates into job views with an estimate of the time left, and schedules
 * reports as background tasks.
 */
#include "app/core/desktop/desktop_task_manager.h"

#include <cmath>

namespace morvik {

DesktopJobView DesktopJobView::of(const DesktopBackgroundTask& task, const QDateTime& now) {
    DesktopJobView view{task.id,        task.name,        task.kind,  task.status, task.progress,
                        task.startedAt, task.completedAt, task.error, std::nullopt};
    // At 25% after 10,000 ms the whole is 40,000 ms, which leaves 30,000.
    if (task.status == DesktopTaskStatus::running && task.progress > 0.02 && task.progress < 1.0) {
        const qint64 elapsed = task.startedAt.msecsTo(now);
        const qint64 whole = std::llround(static_cast<double>(elapsed) / task.progress);
        // A start time later than `now` gives a negative difference, and then no estimate is set.
        if (whole - elapsed > 0) view.remainingMs = whole - elapsed;
    }
    return view;
}

// `updates_` is declared last, so `jobViews_` and `clock_` exist before the handler can be called.
DesktopTaskManager::DesktopTaskManager(DesktopBackgroundTaskManager& tasks, const Clock& clock)
    : tasks_(tasks), clock_(clock), updates_(tasks.updates().listen([this](const DesktopBackgroundTask& task) {
          jobViews_.publish(DesktopJobView::of(task, clock_.now()));
      })) {}

QString DesktopTaskManager::runReport(DesktopTaskBody body) {
    return tasks_.schedule(QStringLiteral("report"), QStringLiteral("Report Generation"), std::move(body));
}

} // namespace morvik
