#pragma once

#include "morvik/platform/document_value.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// One in-app notification of a user, as read from `notifications`.
struct AppNotification {
    QString id;
    QString title;
    QString message;
    QString category = QStringLiteral("Info");
    // ISO-8601 local time without zone; the lists sort by this text.
    QString timestamp;
    bool isRead = false;
    bool isArchived = false;
    std::optional<QString> userId;
    std::optional<QString> schoolId;
    std::optional<QString> notificationType;
    std::optional<QString> deepLink;
    DocumentMap data;

    // Equal values let a provider skip telling its watchers of a list that did not change.
    bool operator==(const AppNotification&) const = default;
};

} // namespace morvik
