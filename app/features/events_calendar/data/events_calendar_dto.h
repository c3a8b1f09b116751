#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/events_calendar/domain/events_calendar_records.h"

namespace morvik {

class DocumentSnapshot;

// The JSON forms of events and notifications: the records' fields in order under their own names, the
// date-times as ISO-8601 text. Reading is strict: a required text or date that is missing, null or of
// another type fails the record with a ServerFailure naming the field; `isRead` defaults to false.
FailureOr<SchoolEvent> schoolEventFromJson(const Json& json);
Json schoolEventToJson(const SchoolEvent& event);
FailureOr<NotificationMessage> notificationMessageFromJson(const Json& json);
Json notificationMessageToJson(const NotificationMessage& notification);

// A stored event: the document id as `id`, `startDate` and `endDate` as timestamps or ISO-8601 text.
FailureOr<SchoolEvent> schoolEventFromDocument(const DocumentSnapshot& document);

// A stored notification, in the form its writers store (`message`, `notificationType`, the time as
// `timestamp` text or else the `createdAt` timestamp) or the older one (`body`, `type`, `timestamp`
// as a timestamp or text). The writers' keys win where both are there.
FailureOr<NotificationMessage> notificationMessageFromDocument(const DocumentSnapshot& document);

} // namespace morvik
