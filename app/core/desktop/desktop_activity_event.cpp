/*
 * Converts an activity event to JSON and back. Both directions use the same eight keys, so a key
 * renamed in one must be renamed in the other, or stored entries lose that field when read.
 */
#include "app/core/desktop/desktop_activity_event.h"

#include "app/core/utils/field_reader.h"
#include "app/core/utils/date_time_text.h"

namespace morvik {

Json desktopActivityEventToJson(const DesktopActivityEvent& event) {
    return Json{{"id", toStd(event.id)},
                {"type", toStd(event.type)},
                {"summary", toStd(event.summary)},
                {"at", toStd(isoDateTimeText(event.at))},
                {"actor", toStd(event.actor)},
                {"entityType", toStd(event.entityType)},
                {"entityId", toStd(event.entityId)},
                {"details", event.details}};
}

FailureOr<DesktopActivityEvent> desktopActivityEventFromJson(const Json& map, const QDateTime& readAt) {
    JsonFieldReader reader(map, FieldReadMode::strict);
    // The time falls back to the time of reading whatever it holds.
    JsonFieldReader lenient(map);
    // Only `at` goes through the lenient reader. A stored time of the wrong type therefore becomes
    // readAt, while a wrongly typed `summary` fails the event in result() below.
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
