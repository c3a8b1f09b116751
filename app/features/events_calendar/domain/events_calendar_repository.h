#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/events_calendar/domain/events_calendar_records.h"

#include <vector>

namespace morvik {

// The school's events and the signed-in user's notifications, kept in the document database only.
// Lists hold the records in the database's order; one unreadable document fails the whole list.
class EventsCalendarRepository {
public:
    virtual ~EventsCalendarRepository() = default;

    virtual FailureOr<std::vector<SchoolEvent>> getEvents(const EventQueryParams& params) = 0;
    virtual FailureOr<std::vector<NotificationMessage>> getNotifications() = 0;
    // Refused for a notification of another user.
    virtual FailureOr<void> markNotificationAsRead(const QString& id) = 0;
};

} // namespace morvik
