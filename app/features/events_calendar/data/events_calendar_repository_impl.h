#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/features/events_calendar/domain/events_calendar_repository.h"

namespace morvik {

// Events in `events` of the school in effect (those without a school when none is in effect), and the
// signed-in user's notifications in `notifications`: those whose `userId` is the user's uid and that
// name no other school than the one in effect. Nobody signed in has no notifications.
class EventsCalendarRepositoryImpl final : public EventsCalendarRepository {
public:
    EventsCalendarRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<SchoolEvent>> getEvents(const EventQueryParams& params) override;
    FailureOr<std::vector<NotificationMessage>> getNotifications() override;
    FailureOr<void> markNotificationAsRead(const QString& id) override;

private:
    DocumentDatabase database_;
    RegisterAccessSources access_;
    CloudRegister<SchoolEvent> events_;
};

} // namespace morvik
