/*
 * Maps notifications and chat rooms to plain PortalRow values and creates no widgets itself. Text
 * that a chat room lacks is replaced here, so the row code need not know about missing values.
 */
#include "app/features/portals/presentation/shared/portal_message_rows.h"

#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/shared/portal_texts.h"

namespace morvik {

PortalRow portalNotificationRow(const AppNotification& notification) {
    return {.mark = PortalRowMark::icon(
                QStringLiteral("notifications"),
                {.circle = notification.isRead ? portalColors::grey : portalColors::blueAccent, .content = Qt::white}),
            .title = notification.title,
            .boldTitle = !notification.isRead,
            .subtitle = notification.message,
            .footnote = notification.timestamp};
}

PortalRow portalChatRoomRow(const ChatRoom& room) {
    // A missing name and an empty one both become an empty string here, so one test below covers
    // the two cases; the last message is treated alike.
    const QString name = room.name.value_or(QString());
    const QString last = room.lastMessageText.value_or(QString());
    PortalRow row{.mark = PortalRowMark::icon(QStringLiteral("person")),
                  .title = name.isEmpty() ? QStringLiteral("Chat") : name,
                  .subtitle = last.isEmpty() ? QStringLiteral("No messages yet") : last,
                  .oneLineSubtitle = true};
    // Without a valid time the row keeps its default end, which draws nothing.
    if (room.lastMessageTime && room.lastMessageTime->isValid())
        row.end = PortalRowEnd::plainText(portalShortDate(*room.lastMessageTime), {}, false, 12);
    return row;
}

} // namespace morvik
