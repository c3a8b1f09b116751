#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/communication/domain/app_notification.h"

#include <QtCore/QDateTime>

namespace morvik {

class DocumentSnapshot;

// A stored notification, also in the older forms and those of every writer: `body` for a missing
// `message`, `type` for a missing `notificationType`, "Info" for a missing category; the timestamp is
// the stored text, a stored timestamp's local ISO-8601 text, else `createdAt`'s, else `now`'s. A field of
// another type than these fails the read.
FailureOr<AppNotification> appNotificationFromDocument(const DocumentSnapshot& document, const QDateTime& now);

// The JSON form: id, title, message, category, timestamp, isRead, isArchived, then userId, schoolId,
// notificationType and deepLink when present, then data.
Json appNotificationToJson(const AppNotification& notification);

} // namespace morvik
