#include "app/core/desktop/desktop_background_task.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {
const EnumNames<DesktopTaskStatus> statusNames{
    {DesktopTaskStatus::queued, "queued"},       {DesktopTaskStatus::running, "running"},
    {DesktopTaskStatus::completed, "completed"}, {DesktopTaskStatus::failed, "failed"},
    {DesktopTaskStatus::cancelled, "cancelled"},
};
} // namespace

QString desktopTaskStatusName(DesktopTaskStatus status) {
    return statusNames.name(status);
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
