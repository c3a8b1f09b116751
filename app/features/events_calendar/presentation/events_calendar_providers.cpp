/*
 * Wires the events area's state together: documentDatabaseProvider feeds the repository, and the
 * repository feeds the two lists. A watch ties each step to the one before it, so a changed
 * database or access leads to a new repository and then to new lists.
 */
#include "app/features/events_calendar/presentation/events_calendar_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/features/events_calendar/data/events_calendar_repository_impl.h"
#include "app/core/session/session_providers.h"

namespace morvik {

const Provider<std::shared_ptr<EventsCalendarRepository>> eventsCalendarRepositoryProvider =
    Provider<std::shared_ptr<EventsCalendarRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<EventsCalendarRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            // No database gives a null repository rather than an error, so whoever reads this
            // provider must test the pointer before using it.
            if (!documents) return nullptr;
            return std::make_shared<EventsCalendarRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "eventsCalendarRepositoryProvider");

const NotifierProvider<EventQueryParamsNotifier> eventQueryParamsProvider =
    NotifierProvider<EventQueryParamsNotifier>::autoDispose("eventQueryParamsProvider");

const FutureProvider<std::vector<SchoolEvent>> eventListProvider =
    FutureProvider<std::vector<SchoolEvent>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<SchoolEvent>> {
            // Watched, not just read, so the events are fetched again if the parameters ever
            // change.
            const EventQueryParams params = ref.watch(eventQueryParamsProvider);
            const std::shared_ptr<EventsCalendarRepository> repository = ref.watch(eventsCalendarRepositoryProvider);
            // The null repository becomes a failure here, which keeps a missing database apart
            // from a school that has no events.
            if (!repository) return documentDatabaseUnavailable();
            return repository->getEvents(params);
        },
        "eventListProvider");

const FutureProvider<std::vector<NotificationMessage>> notificationListProvider =
    FutureProvider<std::vector<NotificationMessage>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<NotificationMessage>> {
            const std::shared_ptr<EventsCalendarRepository> repository = ref.watch(eventsCalendarRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return repository->getNotifications();
        },
        "notificationListProvider");

} // namespace morvik
