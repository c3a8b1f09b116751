#pragma once

#include "app/features/communication/domain/app_notification.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// What the notification centre shows of the user's notifications. A copy with fields changed is the
// changed filter (an empty optional clears the category or type).
struct NotificationFilter {
    QString searchQuery;
    std::optional<QString> category;
    std::optional<QString> notificationType;
    bool unreadOnly = false;

    // The notifications that pass, in the list's order: not archived, unread when asked, of the category
    // and type (ignoring case) when given, and holding the trimmed search text (ignoring case) in the
    // title, message, category or type.
    std::vector<AppNotification> apply(const std::vector<AppNotification>& notifications) const;
    bool accepts(const AppNotification& notification) const;

    bool operator==(const NotificationFilter&) const = default;
};

} // namespace morvik
