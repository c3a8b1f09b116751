#include "app/core/desktop/desktop_activity_event.h"

#include "app/core/utils/field_reader.h"
#include "app/core/utils/date_time_text.h"

namespace morvik {

Json DesktopActivityEvent::toMap() const {
    return Json{{"id", toStd(id)},
                {"type", toStd(type)},
                {"summary", toStd(summary)},
                {"at", toStd(isoDateTimeText(at))},
                {"actor", toStd(actor)},
                {"entityType", toStd(entityType)},
                {"entityId", toStd(entityId)},
                {"details", details}};
}

FailureOr<DesktopActivityEvent> DesktopActivityEvent::fromMap(const Json& map, const QDateTime& readAt) {
    JsonFieldReader reader(map, FieldReadMode::strict);
    // The time falls back to the time of reading whatever it holds.
    JsonFieldReader lenient(map);
    DesktopActivityEvent event{.id = reader.text("id"),
                               .type = reader.text("type"),
                               .summary = reader.text("summary"),
                               .at = lenient.time("at", readAt),
                               .actor = reader.text("actor"),
                               .entityType = reader.text("entityType"),
                               .entityId = reader.text("entityId"),
                               .details = reader.map("details")};
    return reader.result(std::move(event));
}

} // namespace morvik
