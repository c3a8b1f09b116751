/*
 * Turns two unlike sources, a notice and a user's notification, into one kind of inbox entry that
 * a single list can show. Each builder copies the source's fields and prefixes the id, so a notice
 * "7" and a notification "7" become "notice_7" and "notif_7" and cannot collide, while `sourceId`
 * keeps the bare id. The reader and the current time come in as arguments, so the builders consult
 * neither session nor clock.
 */
#include "app/features/communication/domain/unified_inbox_item.h"

#include "app/features/communication/domain/app_notification.h"
#include "app/features/communication/domain/notice.h"

namespace morvik {

namespace {

// Case is ignored, so "Circular" and "CIRCULAR" both give `circular`; an empty or unknown type
// falls back to `notice`.
InboxItemKind inboxKindOfNoticeType(const QString& type) {
    const QString lower = type.toLower();
    if (lower == QLatin1String("circular")) return InboxItemKind::circular;
    if (lower == QLatin1String("announcement")) return InboxItemKind::announcement;
    if (lower == QLatin1String("broadcast")) return InboxItemKind::broadcast;
    return InboxItemKind::notice;
}

QString inboxBodyOf(const QString& content) {
    if (content.size() <= UnifiedInboxItem::bodyLimit) return content;
    // The mark comes on top of the limit: 120 characters pass unchanged, while 121 become 120 plus
    // "…".
    return content.left(UnifiedInboxItem::bodyLimit) + QStringLiteral("…");
}

} // namespace

QString inboxItemKindName(InboxItemKind kind) {
    switch (kind) {
    case InboxItemKind::notice:
        return QStringLiteral("notice");
    case InboxItemKind::circular:
        return QStringLiteral("circular");
    case InboxItemKind::announcement:
        return QStringLiteral("announcement");
    case InboxItemKind::notification:
        return QStringLiteral("notification");
    case InboxItemKind::broadcast:
        return QStringLiteral("broadcast");
    }
    // Reached only by a value outside the enumeration; without a `default`, the compiler can warn
    // about a kind left out above.
    return {};
}

UnifiedInboxItem inboxItemFromNotice(const Notice& notice, const QString& userId) {
    return UnifiedInboxItem{
        .id = QStringLiteral("notice_") + notice.id,
        .kind = inboxKindOfNoticeType(notice.type),
        .title = notice.title,
        .body = inboxBodyOf(notice.content),
        .date = notice.date.dateTime,
        .priority = notice.priority,
        .isRead = !userId.isEmpty() && notice.readReceipts.contains(userId),
        .deepLink = QStringLiteral("/dashboard/communications/notices"),
        .attachmentCount = static_cast<int>(notice.attachments.size()),
        .sourceId = notice.id,
    };
}

// Unlike a notice body, the message is not cut. The category match is exact, so "alert" gives
// "Normal".
UnifiedInboxItem inboxItemFromNotification(const AppNotification& notification, const QDateTime& now) {
    return UnifiedInboxItem{
        .id = QStringLiteral("notif_") + notification.id,
        .kind = InboxItemKind::notification,
        .title = notification.title,
        .body = notification.message,
        .date = parseIsoDateTime(notification.timestamp).value_or(now),
        .priority = notification.category == QLatin1String("Alert") ? QStringLiteral("High") : QStringLiteral("Normal"),
        .isRead = notification.isRead,
        .isArchived = notification.isArchived,
        .deepLink = notification.deepLink.value_or(QStringLiteral("/dashboard/notifications")),
        .sourceId = notification.id,
    };
}

} // namespace morvik
