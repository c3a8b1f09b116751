/*
 * Decides which notifications a user's filter lets through. The flag, category and type tests run
 * first, so the search text is built only for notifications that pass them.
 */
#include "app/features/communication/domain/notification_filter.h"

namespace morvik {

namespace {

// True means reject. An absent or empty wish rejects nothing, while a given one also rejects a
// notification that has no value.
bool givenAndDiffers(const std::optional<QString>& wanted, const std::optional<QString>& actual) {
    if (!wanted || wanted->isEmpty()) return false;
    return !actual || actual->compare(*wanted, Qt::CaseInsensitive) != 0;
}

} // namespace

bool NotificationFilter::accepts(const AppNotification& notification) const {
    if (notification.isArchived) return false;
    if (unreadOnly && notification.isRead) return false;
    if (givenAndDiffers(category, notification.category)) return false;
    if (givenAndDiffers(notificationType, notification.notificationType)) return false;
    const QString search = searchQuery.trimmed().toLower();
    if (search.isEmpty()) return true;
    // The fields are searched as one text, so a match may span two: "due today" finds title "Fee
    // due" with message "today".
    const QString haystack = (notification.title + u' ' + notification.message + u' ' + notification.category + u' ' +
                              notification.notificationType.value_or(QString()))
                                 .toLower();
    return haystack.contains(search);
}

std::vector<AppNotification> NotificationFilter::apply(const std::vector<AppNotification>& notifications) const {
    std::vector<AppNotification> kept;
    for (const AppNotification& notification : notifications)
        if (accepts(notification)) kept.push_back(notification);
    return kept;
}

} // namespace morvik
