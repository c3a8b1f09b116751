#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/desktop/desktop_background_task.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "morvik/platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// A background task as a job list shows it, with an estimate of the time left.
struct DesktopJobView {
    QString id;
    QString name;
    QString kind;
    DesktopTaskStatus status = DesktopTaskStatus::running;
    double progress = 0.0;
    QDateTime startedAt;
    std::optional<QDateTime> completedAt;
    std::optional<QString> error;
    // For a running task between 2% and 100% done: the elapsed time scaled up to the whole, less what
    // has elapsed.
    std::optional<qint64> remainingMs;

    static DesktopJobView of(const DesktopBackgroundTask& task, const QDateTime& now);

    bool operator==(const DesktopJobView&) const = default;
};

// The entry through which reports run as background tasks, and a job view for every task update.
class DesktopTaskManager {
public:
    explicit DesktopTaskManager(DesktopBackgroundTaskManager& tasks, const Clock& clock = Clock::system());

    // Schedules a "report" task named "Report Generation" and returns its id.
    QString runReport(DesktopTaskBody body);

    const BroadcastStream<DesktopJobView>& jobViews() const { return jobViews_; }

private:
    DesktopBackgroundTaskManager& tasks_;
    const Clock& clock_;
    BroadcastStream<DesktopJobView> jobViews_;
    Subscription updates_;
};

} // namespace morvik
