#pragma once

#include "app/features/portals/presentation/shared/portal_inbox_screens.h"

namespace morvik {

// The parent portal's messages page.
class ParentPortalMessagesScreen final : public PortalMessagesScreen {
    Q_OBJECT

public:
    using PortalMessagesScreen::PortalMessagesScreen;
};

} // namespace morvik
