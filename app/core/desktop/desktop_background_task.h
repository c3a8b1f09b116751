#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

enum class DesktopTaskStatus { queued, running, completed, failed, cancelled };

QString desktopTaskStatusName(DesktopTaskStatus status);

// One background task as it stands; every change makes a new copy.
struct DesktopBackgroundTask {
    QString id;
    QString name;
    QString kind;
    DesktopTaskStatus status = DesktopTaskStatus::running;
    double progress = 0.0;
    QDateTime startedAt;
    std::optional<QDateTime> completedAt;
    std::optional<QString> error;

    bool isActive() const { return status == DesktopTaskStatus::running || status == DesktopTaskStatus::queued; }

    bool operator==(const DesktopBackgroundTask&) const = default;
};

// {"id", "name", "kind", "status", "progress", "startedAt", "completedAt", "error"}; absent times and
// errors are null.
Json desktopBackgroundTaskToJson(const DesktopBackgroundTask& task);

// A fraction of a backup's work done, and the flag that asks it to stop.
struct DesktopProgress {
    double value = 0.0;
    bool operator==(const DesktopProgress&) const = default;
};

struct DesktopCancelToken {
    bool isCancelled = false;
    bool operator==(const DesktopCancelToken&) const = default;
};

} // namespace morvik
