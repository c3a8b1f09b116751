#pragma once

#include "app/features/chat/domain/chat_room.h"
#include "app/features/communication/domain/app_notification.h"
#include "app/features/portals/presentation/shared/portal_row.h"

namespace morvik {

// A notification: a white bell on blue accent while unread and on grey once read, the title (bold while
// unread), the message below it and the stored time in small grey type under that.
PortalRow portalNotificationRow(const AppNotification& notification);

// A chat room: a person, the room's name or "Chat", the last message on one line or "No messages yet",
// and the short date of the last message, if any, in small type at the end.
PortalRow portalChatRoomRow(const ChatRoom& room);

} // namespace morvik
