/*
 * Binds two providers to the shared list page. Each constructor hands the base an empty text and a
 * refresh that invalidates one provider, then follows that same provider, so a refreshed value
 * comes back through the same drawing path as the first one.
 */
#include "app/features/portals/presentation/shared/portal_inbox_screens.h"

#include "app/features/chat/presentation/chat_providers.h"
#include "app/features/communication/presentation/notification_providers.h"
#include "app/features/portals/presentation/shared/portal_message_rows.h"

namespace morvik {

PortalNotificationsScreen::PortalNotificationsScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No new notifications"), .rowHeight = rowHeight},
          [&container] { container.invalidate(notificationsProvider); }, parent) {
    follow(notificationsProvider, [this](const AsyncValue<std::vector<AppNotification>>& notifications) {
        // The tap action is wrapped in its std::function type by hand: showRecords deduces its
        // record type from this argument too, and a bare lambda would make that deduction fail.
        list()->showRecords(notifications, portalNotificationRow,
                            std::function<void(const AppNotification&)>([this](const AppNotification& tapped) {
                                // A failed mark leaves the row unread; the page shows nothing of it.
                                (void)this->container().notifier(notificationsProvider).markAsRead(tapped.id);
                            }));
    });
}

PortalMessagesScreen::PortalMessagesScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No messages found.")},
          [&container] { container.invalidate(chatRoomsProvider); }, parent) {
    follow(chatRoomsProvider,
           [this](const AsyncValue<std::vector<ChatRoom>>& rooms) { list()->showRecords(rooms, portalChatRoomRow); });
}

} // namespace morvik
