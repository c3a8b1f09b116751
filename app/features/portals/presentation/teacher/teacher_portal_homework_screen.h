#pragma once

#include "app/features/portals/presentation/shared/portal_fixed_page.h"

namespace morvik {

// What the page shows and where its rows lead, apart from the widgets.
PortalFixedPageContent teacherPortalHomeworkContent();

class TeacherPortalHomeworkScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalHomeworkScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
