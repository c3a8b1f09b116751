#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/events_calendar/domain/events_calendar_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The events of the school in effect and the signed-in user's notifications, built again when the
// sign-in or the school in effect changes. Null without a document database.
extern const Provider<std::shared_ptr<EventsCalendarRepository>> eventsCalendarRepositoryProvider;

// The event list's parameters: the default value, which no screen changes.
class EventQueryParamsNotifier final : public Notifier<EventQueryParams> {
protected:
    EventQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<EventQueryParamsNotifier> eventQueryParamsProvider;

// The school's events and the user's notifications; a failure of the repository is the provider's error.
extern const FutureProvider<std::vector<SchoolEvent>> eventListProvider;
extern const FutureProvider<std::vector<NotificationMessage>> notificationListProvider;

} // namespace morvik
