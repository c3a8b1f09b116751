/*
 * Gives task statuses their text names and writes a task as JSON, with the name in place of the
 * enum value.
 */
#include "app/core/desktop/desktop_background_task.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {
// These names end up in the JSON, and a status added to the enum needs its entry here.
const EnumNames<DesktopTaskStatus> statusNames{
    {DesktopTaskStatus::queued, "queued"},       {DesktopTaskStatus::running, "running"},
    {DesktopTaskStatus::completed, "completed"}, {DesktopTaskStatus::failed, "failed"},
    {DesktopTaskStatus::cancelled, "cancelled"},
};
} // namespace

QString desktopTaskStatusName(DesktopTaskStatus status) {
    return statusNames.name(status);
}

Json desktopBackgroundTaskToJson(const DesktopBackgroundTask& task) {
    // Unset optionals keep their keys with null, so a running task still has all eight. The
    // explicit Json on both sides gives each conditional a single type.
    return Json{{"id", toStd(task.id)},
                {"name", toStd(task.name)},
                {"kind", toStd(task.kind)},
                {"status", toStd(desktopTaskStatusName(task.status))},
                {"progress", task.progress},
                {"startedAt", toStd(isoDateTimeText(task.startedAt))},
                {"completedAt", task.completedAt ? Json(toStd(isoDateTimeText(*task.completedAt))) : Json(nullptr)},
                {"error", task.error ? Json(toStd(*task.error)) : Json(nullptr)}};
}

} // namespace morvik
