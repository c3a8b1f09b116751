#pragma once

#include "app/features/portals/presentation/shared/portal_inbox_screens.h"

namespace morvik {

// The parent portal's notifications page.
class ParentPortalNotificationsScreen final : public PortalNotificationsScreen {
    Q_OBJECT

public:
    using PortalNotificationsScreen::PortalNotificationsScreen;
};

} // namespace morvik
