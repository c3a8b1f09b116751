#pragma once

#include "app/features/portals/presentation/shared/portal_fixed_page.h"

namespace morvik {

// What the page shows and where its rows lead, apart from the widgets.
PortalFixedPageContent teacherPortalNotificationsContent();

class TeacherPortalNotificationsScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalNotificationsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
