#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/communication/domain/app_notification.h"
#include "morvik/platform/subscription.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

namespace morvik {

using AppNotificationsListener = std::function<void(const FailureOr<std::vector<AppNotification>>&)>;

// A user's in-app notifications in `notifications`. Lists are newest first by their timestamp text;
// a changing operation on a missing notification fails. Failures are ServerFailures with the error text.
class NotificationsRepository {
public:
    virtual ~NotificationsRepository() = default;

    // Every notification of the user (archived ones too), now and after every change, until the
    // subscription goes.
    virtual Subscription watchUserNotifications(const QString& userId, AppNotificationsListener listener) = 0;
    // The user's notifications that are not archived.
    virtual FailureOr<std::vector<AppNotification>> getUserNotifications(const QString& userId) = 0;
    virtual FailureOr<void> markAsRead(const QString& notificationId) = 0;
    virtual FailureOr<void> markAsUnread(const QString& notificationId) = 0;
    // Archived and read, in one update.
    virtual FailureOr<void> archive(const QString& notificationId) = 0;
    // Unarchived; whether it was read stays.
    virtual FailureOr<void> unarchive(const QString& notificationId) = 0;
    virtual FailureOr<void> deleteNotification(const QString& notificationId) = 0;
};

} // namespace morvik
