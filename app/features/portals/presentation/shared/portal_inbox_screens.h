#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

// The signed-in user's notifications, newest first (`notificationsProvider`); a tap on one marks it read
// without waiting, and the row turns to its read look with the next list. "No new notifications" without any.
class PortalNotificationsScreen : public PortalListScreen {
    Q_OBJECT

public:
    static constexpr int rowHeight = 116;

    explicit PortalNotificationsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The signed-in user's chat rooms (`chatRoomsProvider`); "No messages found." without any.
class PortalMessagesScreen : public PortalListScreen {
    Q_OBJECT

public:
    explicit PortalMessagesScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
