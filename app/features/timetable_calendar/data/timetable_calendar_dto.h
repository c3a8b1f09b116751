#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/timetable_calendar/domain/timetable_records.h"

namespace morvik {

class DocumentSnapshot;

// The JSON forms: the records' fields in order under their own names, the event's dates as ISO-8601
// text. Reading is strict: a missing field or one of another type fails the record with a ServerFailure
// naming the field. An event's `applicableClasses` may be missing or null (no classes); otherwise each
// element must be text.
FailureOr<TimetablePeriod> timetablePeriodFromJson(const Json& json);
Json timetablePeriodToJson(const TimetablePeriod& period);
FailureOr<AcademicEvent> academicEventFromJson(const Json& json);
Json academicEventToJson(const AcademicEvent& event);

// A stored period or event: the document's fields as they are (its own `id` field, not the document
// id; a database timestamp is not ISO-8601 text, so an event dated by one does not read).
FailureOr<TimetablePeriod> timetablePeriodFromDocument(const DocumentSnapshot& document);
FailureOr<AcademicEvent> academicEventFromDocument(const DocumentSnapshot& document);

} // namespace morvik
