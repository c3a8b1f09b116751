#pragma once

#include "app/features/communication/domain/notifications_repository.h"
#include "morvik/platform/document_database.h"

namespace morvik {

class Clock;

// The notifications of `notifications` in the document database, selected by "userId". Records are
// read strictly: one unreadable document fails the list. `clock` gives the time of a record that
// holds none.
class NotificationsRepositoryImpl final : public NotificationsRepository {
public:
    NotificationsRepositoryImpl(DocumentDatabase database, const Clock& clock);

    Subscription watchUserNotifications(const QString& userId, AppNotificationsListener listener) override;
    // Ordered by the database when it can, else read unordered; sorted here either way.
    FailureOr<std::vector<AppNotification>> getUserNotifications(const QString& userId) override;
    FailureOr<void> markAsRead(const QString& notificationId) override;
    FailureOr<void> markAsUnread(const QString& notificationId) override;
    FailureOr<void> archive(const QString& notificationId) override;
    FailureOr<void> unarchive(const QString& notificationId) override;
    FailureOr<void> deleteNotification(const QString& notificationId) override;

private:
    FailureOr<void> update(const QString& notificationId, const DocumentMap& fields);

    DocumentDatabase database_;
    const Clock& clock_;
};

} // namespace morvik
