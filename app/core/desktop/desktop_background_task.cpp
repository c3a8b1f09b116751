#include "app/core/desktop/desktop_background_task.h"

#include "app/core/utils/date_time_text.h"

namespace morvik {

QString desktopTaskStatusName(DesktopTaskStatus status) {
    switch (status) {
    case DesktopTaskStatus::queued:
        return QStringLiteral("queued");
    case DesktopTaskStatus::running:
        return QStringLiteral("running");
    case DesktopTaskStatus::completed:
        return QStringLiteral("completed");
    case DesktopTaskStatus::failed:
        return QStringLiteral("failed");
    case DesktopTaskStatus::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

Json DesktopBackgroundTask::toMap() const {
    return Json{{"id", toStd(id)},
                {"name", toStd(name)},
                {"kind", toStd(kind)},
                {"status", toStd(desktopTaskStatusName(status))},
                {"progress", progress},
                {"startedAt", toStd(isoDateTimeText(startedAt))},
                {"completedAt", completedAt ? Json(toStd(isoDateTimeText(*completedAt))) : Json(nullptr)},
                {"error", error ? Json(toStd(*error)) : Json(nullptr)}};
}

} // namespace morvik
