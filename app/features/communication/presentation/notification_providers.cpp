/*
 * Carries the signed-in user's notifications from the document database to the screens. The
 * repository feeds one live stream, and the filtered list, the unread count and the notifier all
 * derive from that stream, so they follow the same events. Changes go the other way: the notifier
 * passes an operation to the repository and does not touch its own state, which moves when the
 * stream next delivers a list. A change of user or repository rebuilds the stream and the
 * notifier, since both watch them.
 */
#include "app/features/communication/presentation/notification_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/communication/data/notifications_repository_impl.h"

#include <algorithm>

namespace morvik {

namespace {

using NotificationList = std::vector<AppNotification>;

// Takes the list by value, so the erasing works on a copy and the stream's own list keeps its
// archived entries for the filter to use.
NotificationList withoutArchived(NotificationList notifications) {
    std::erase_if(notifications, [](const AppNotification& notification) { return notification.isArchived; });
    return notifications;
}

} // namespace

const Provider<std::shared_ptr<NotificationsRepository>> notificationsRepositoryProvider =
    Provider<std::shared_ptr<NotificationsRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<NotificationsRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<NotificationsRepositoryImpl>(*documents, *ref.watch(clockProvider));
        },
        "notificationsRepositoryProvider");

const StreamProvider<NotificationList> notificationsStreamProvider = StreamProvider<NotificationList>::autoDispose(
    [](Ref& ref, StreamSink<NotificationList> sink) -> Subscription {
        const std::optional<AppUser> user = ref.watch(signedInUserProvider);
        if (!user) {
            // Signed out is a result, not a wait: without this event the stream would have nothing
            // to deliver. The sign-in check precedes the repository check, so a signed-out user
            // gets an empty list even without a database.
            sink.add(NotificationList{});
            return {};
        }
        const std::shared_ptr<NotificationsRepository> repository = ref.watch(notificationsRepositoryProvider);
        if (!repository) {
            sink.add(documentDatabaseUnavailable());
            return {};
        }
        // The callback holds its own copy of the sink because it runs long after this function
        // returns. Failures go through the same sink, and the returned subscription is what keeps
        // or ends the watch.
        return repository->watchUserNotifications(
            user->uid, [sink](const FailureOr<NotificationList>& notifications) { sink.add(notifications); });
    },
    "notificationsStreamProvider");

const NotifierProvider<NotificationFilterNotifier> notificationFilterProvider =
    NotifierProvider<NotificationFilterNotifier>::autoDispose("notificationFilterProvider");

const Provider<AsyncValue<NotificationList>> filteredNotificationsProvider =
    Provider<AsyncValue<NotificationList>>::autoDispose(
        [](Ref& ref) {
            const NotificationFilter filter = ref.watch(notificationFilterProvider);
            // The filter is a local captured by reference, so whenData has to call the function
            // before it returns.
            return ref.watch(notificationsStreamProvider).whenData([&filter](const NotificationList& notifications) {
                return filter.apply(notifications);
            });
        },
        "filteredNotificationsProvider");

const Provider<int> unreadNotificationsCountProvider = Provider<int>::autoDispose(
    [](Ref& ref) {
        const AsyncValue<NotificationList> notifications = ref.watch(notificationsStreamProvider);
        // Value is read only once loading and error are ruled out. With one read, one unread and
        // one unread but archived notification, the count is 1.
        if (notifications.isLoading() || notifications.hasError() || !notifications.hasValue()) return 0;
        return static_cast<int>(std::count_if(
            notifications.value().begin(), notifications.value().end(),
            [](const AppNotification& notification) { return !notification.isRead && !notification.isArchived; }));
    },
    "unreadNotificationsCountProvider");

AsyncValue<NotificationList> NotificationsNotifier::build(Ref& ref) {
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    if (!user) return AsyncValue<NotificationList>::data({});
    ref.listen(notificationsStreamProvider, [this](const AsyncValue<NotificationList>& live) {
        // Only a delivered list replaces the state, so a loading or failed event leaves the last
        // good list on screen.
        if (!live.isLoading() && !live.hasError() && live.hasValue())
            setState(AsyncValue<NotificationList>::data(withoutArchived(live.value())));
    });
    const std::shared_ptr<NotificationsRepository> repository = ref.watch(notificationsRepositoryProvider);
    if (!repository) return AsyncValue<NotificationList>::error(documentDatabaseUnavailable());
    return AsyncValue<NotificationList>::fromResult(repository->getUserNotifications(user->uid));
}

// This and the four operations after it differ only in the repository method they name; the checks
// are shared in forSignedInUser.
FailureOr<void> NotificationsNotifier::markAsRead(const QString& notificationId) {
    return forSignedInUser(&NotificationsRepository::markAsRead, notificationId);
}

FailureOr<void> NotificationsNotifier::markAsUnread(const QString& notificationId) {
    return forSignedInUser(&NotificationsRepository::markAsUnread, notificationId);
}

FailureOr<void> NotificationsNotifier::archive(const QString& notificationId) {
    return forSignedInUser(&NotificationsRepository::archive, notificationId);
}

FailureOr<void> NotificationsNotifier::unarchive(const QString& notificationId) {
    return forSignedInUser(&NotificationsRepository::unarchive, notificationId);
}

FailureOr<void> NotificationsNotifier::deleteNotification(const QString& notificationId) {
    return forSignedInUser(&NotificationsRepository::deleteNotification, notificationId);
}

// Calls the given repository method through a member pointer. The two early exits differ: with
// nobody signed in it reports success and does nothing, while a missing repository is a failure
// that the caller can show. A new operation fits here if it takes just a notification id.
FailureOr<void> NotificationsNotifier::forSignedInUser(Operation operation, const QString& notificationId) {
    if (!ref().read(signedInUserProvider)) return {};
    const std::shared_ptr<NotificationsRepository> repository = ref().read(notificationsRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    return ((*repository).*operation)(notificationId);
}

const NotifierProvider<NotificationsNotifier> notificationsProvider =
    NotifierProvider<NotificationsNotifier>::autoDispose("notificationsProvider");

} // namespace morvik
