#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace morvik {

struct AppNotification;
struct Notice;

// Where an inbox item comes from; shown by its name in lower case.
enum class InboxItemKind { notice, circular, announcement, notification, broadcast };

QString inboxItemKindName(InboxItemKind kind);

// One entry of the unified inbox: a notice the reader may see or one of the reader's notifications.
struct UnifiedInboxItem {
    // A notice body longer than this is cut to it and ends in "…".
    static constexpr int bodyLimit = 120;

    QString id; // "notice_<id>" or "notif_<id>"
    InboxItemKind kind = InboxItemKind::notice;
    QString title;
    QString body;
    QDateTime date;
    QString priority;
    bool isRead = false;
    bool pinned = false;
    bool isArchived = false;
    QString deepLink;
    int attachmentCount = 0;
    QString sourceId; // the notice's or the notification's id

    bool operator==(const UnifiedInboxItem&) const = default;
};

// The item of a notice for the reader `userId` (read when the id is among its receipts; never for an
// empty id).
UnifiedInboxItem inboxItemFromNotice(const Notice& notice, const QString& userId);
// The item of a notification; a timestamp that is no ISO-8601 text dates it at `now`.
UnifiedInboxItem inboxItemFromNotification(const AppNotification& notification, const QDateTime& now);

} // namespace morvik
