#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/desktop/desktop_background_task.h"
#include "app/core/errors/failure_or.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// Called by a task's work with the fraction done.
using DesktopProgressReporter = std::function<void(double fraction)>;
// A task's work: started once, it reports progress and ends with a result that may be a failure.
using DesktopTaskBody = std::function<QFuture<FailureOr<void>>(const DesktopProgressReporter& progress)>;

// Every background task started since the process began (backups, syncs, reports), with its status
// and progress. Tasks run interleaved on the event loop; each change is published on `updates`.
class DesktopBackgroundTaskManager {
public:
    explicit DesktopBackgroundTaskManager(const Clock& clock = Clock::system());
    DesktopBackgroundTaskManager(const DesktopBackgroundTaskManager&) = delete;
    DesktopBackgroundTaskManager& operator=(const DesktopBackgroundTaskManager&) = delete;

    // Registers the task as running, starts its work and returns its id. The outcome is recorded
    // later on the event loop, even when the work is already done.
    QString schedule(const QString& kind, const QString& name, DesktopTaskBody body);

    // Marks a running task cancelled. Its work is not interrupted: its progress is ignored from now on
    // and, when it ends, it is marked cancelled again (or failed, when it fails). An ended task stays
    // as it is; an unknown id is only remembered.
    void cancel(const QString& id);
    void cancelAll();

    // {"at": now, "tasks": every task in registration order}.
    Json checkpointAll() const;

    std::vector<DesktopBackgroundTask> active() const;
    std::vector<DesktopBackgroundTask> tasks() const;
    std::optional<DesktopBackgroundTask> task(const QString& id) const;

    const BroadcastStream<DesktopBackgroundTask>& updates() const { return updates_; }

    // Stops publishing; tasks are still recorded.
    void dispose() { updates_.close(); }

private:
    void store(const DesktopBackgroundTask& task);
    void reportProgress(const QString& id, double fraction);
    void finish(const DesktopBackgroundTask& first, const FailureOr<void>& outcome);

    const Clock& clock_;
    std::vector<QString> order_;
    QHash<QString, DesktopBackgroundTask> registry_;
    QHash<QString, bool> cancelFlags_;
    BroadcastStream<DesktopBackgroundTask> updates_;
    // Progress reporters held by work that outlives the manager check this before touching it.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    // Owns the watchers of running work; declared last so they go first.
    QObject context_;
};

} // namespace morvik
