#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/notifier.h"
#include "app/core/state/provider_container.h"
#include "app/features/communication/domain/notification_filter.h"
#include "app/features/communication/domain/notifications_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The notifications repository over the document database; null without one.
extern const Provider<std::shared_ptr<NotificationsRepository>> notificationsRepositoryProvider;

// The signed-in user's notifications, live, archived ones too: one empty list when nobody is signed in.
extern const StreamProvider<std::vector<AppNotification>> notificationsStreamProvider;

// The notification centre's filter; it starts from the initial one whenever the centre opens anew.
class NotificationFilterNotifier final : public Notifier<NotificationFilter> {
public:
    void update(NotificationFilter filter) { setState(std::move(filter)); }

protected:
    NotificationFilter build(Ref&) override { return {}; }
};
extern const NotifierProvider<NotificationFilterNotifier> notificationFilterProvider;

// The live list with the filter applied; loading and errors pass through.
extern const Provider<AsyncValue<std::vector<AppNotification>>> filteredNotificationsProvider;

// The count the top bar's bell shows: the live list's notifications neither read nor archived; 0 while
// it loads or has failed and when nobody is signed in.
extern const Provider<int> unreadNotificationsCountProvider;

// The signed-in user's notifications that are not archived: read once, then following the live list.
// The operations change one notification of the signed-in user (nothing while nobody is signed in); the
// list changes with the live list's next event.
class NotificationsNotifier final : public Notifier<AsyncValue<std::vector<AppNotification>>> {
public:
    FailureOr<void> markAsRead(const QString& notificationId);
    FailureOr<void> markAsUnread(const QString& notificationId);
    FailureOr<void> archive(const QString& notificationId);
    FailureOr<void> unarchive(const QString& notificationId);
    FailureOr<void> deleteNotification(const QString& notificationId);

protected:
    AsyncValue<std::vector<AppNotification>> build(Ref& ref) override;

private:
    using Operation = FailureOr<void> (NotificationsRepository::*)(const QString&);
    FailureOr<void> forSignedInUser(Operation operation, const QString& notificationId);
};
extern const NotifierProvider<NotificationsNotifier> notificationsProvider;

} // namespace morvik
