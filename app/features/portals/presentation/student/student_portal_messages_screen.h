#pragma once

#include "app/features/portals/presentation/shared/portal_inbox_screens.h"

namespace morvik {

// The student portal's messages page.
class StudentPortalMessagesScreen final : public PortalMessagesScreen {
    Q_OBJECT

public:
    using PortalMessagesScreen::PortalMessagesScreen;
};

} // namespace morvik
