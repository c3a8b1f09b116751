/*
 * Reads a user's notifications from the database, once or as a running watch, and changes their
 * flags. Both ways of reading select by user and pass their snapshot to notificationsOf, which
 * converts, optionally drops archived entries and sorts. The watch keeps archived notifications
 * while the single read leaves them out. Flag changes share one update helper that writes just the
 * named fields.
 */
#include "app/features/communication/data/notifications_repository_impl.h"

#include "app/features/communication/data/app_notification_dto.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"

#include <algorithm>

namespace morvik {

namespace {

const QString notificationUserField = QStringLiteral("userId");
const QString notificationTimestampField = QStringLiteral("timestamp");

// A named choice, so that a call shows which of the two it wants where a bare true or false would
// not.
enum class ArchivedNotifications { kept, dropped };

// The documents as notifications, newest first by their timestamp text (equal texts keep the read's order).
FailureOr<std::vector<AppNotification>> notificationsOf(const PlatformResult<QuerySnapshot>& snapshot,
                                                        const QDateTime& now, ArchivedNotifications archived) {
    // A failed snapshot comes in as it is and leaves as a failure, so callers need no check of
    // their own before converting.
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<AppNotification> notifications;
    notifications.reserve(static_cast<std::size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        FailureOr<AppNotification> notification = appNotificationFromDocument(document, now);
        // One unreadable document fails the whole list. This comes before the archived check, so
        // an unreadable archived one counts too.
        if (!notification) return notification.failure();
        if (archived == ArchivedNotifications::dropped && notification->isArchived) continue;
        notifications.push_back(std::move(*notification));
    }
    // Comparing text gives time order only while the timestamps share one format:
    // "2024-05-02T08:00" sorts ahead of "2024-05-01T23:00" because the first differing character
    // decides.
    std::stable_sort(notifications.begin(), notifications.end(),
                     [](const AppNotification& a, const AppNotification& b) { return a.timestamp > b.timestamp; });
    return notifications;
}

} // namespace

NotificationsRepositoryImpl::NotificationsRepositoryImpl(DocumentDatabase database, const Clock& clock)
    : database_(std::move(database)), clock_(clock) {}

Subscription NotificationsRepositoryImpl::watchUserNotifications(const QString& userId,
                                                                 AppNotificationsListener listener) {
    // The query asks for no order, since notificationsOf sorts each snapshot. The callback holds a
    // pointer to the clock and not to the repository, so that clock must live as long as the
    // subscription.
    return database_.collection(collections::notifications)
        .whereEqualTo(notificationUserField, userId)
        .addSnapshotListener(
            [listener = std::move(listener), clock = &clock_](const PlatformResult<QuerySnapshot>& snapshot) {
                // The time is taken per snapshot, so a long-running watch does not convert later
                // documents with the time at which it began. Errors reach the listener as a
                // failure through the same call.
                listener(notificationsOf(snapshot, clock->now(), ArchivedNotifications::kept));
            });
}

FailureOr<std::vector<AppNotification>> NotificationsRepositoryImpl::getUserNotifications(const QString& userId) {
    const Query own = database_.collection(collections::notifications).whereEqualTo(notificationUserField, userId);
    // The ordered read needs the database's index; a stored timestamp of another type than text sorts
    // apart there, so the list is sorted by its text here as well.
    PlatformResult<QuerySnapshot> ordered = own.orderBy(notificationTimestampField, Query::Direction::descending).get();
    if (ordered) return notificationsOf(ordered, clock_.now(), ArchivedNotifications::dropped);
    // Any failure of the ordered read leads here, not just a missing index. The plain read then
    // decides the outcome, so when both fail the caller sees the second error.
    return notificationsOf(own.get(), clock_.now(), ArchivedNotifications::dropped);
}

FailureOr<void> NotificationsRepositoryImpl::markAsRead(const QString& notificationId) {
    return update(notificationId, {{QStringLiteral("isRead"), true}});
}

FailureOr<void> NotificationsRepositoryImpl::markAsUnread(const QString& notificationId) {
    return update(notificationId, {{QStringLiteral("isRead"), false}});
}

FailureOr<void> NotificationsRepositoryImpl::archive(const QString& notificationId) {
    // Archiving also marks as read, in a single update, so the two flags cannot end up half
    // written.
    return update(notificationId, {{QStringLiteral("isArchived"), true}, {QStringLiteral("isRead"), true}});
}

FailureOr<void> NotificationsRepositoryImpl::unarchive(const QString& notificationId) {
    // Only the archive flag is taken back: a notification that was unread before archiving comes
    // back as read.
    return update(notificationId, {{QStringLiteral("isArchived"), false}});
}

FailureOr<void> NotificationsRepositoryImpl::deleteNotification(const QString& notificationId) {
    return asFailureOr(database_.collection(collections::notifications).doc(notificationId).remove());
}

// Fields not named in the map keep their stored values, which is why each caller passes only the
// flags it changes.
FailureOr<void> NotificationsRepositoryImpl::update(const QString& notificationId, const DocumentMap& fields) {
    return asFailureOr(database_.collection(collections::notifications).doc(notificationId).update(fields));
}

} // namespace morvik
