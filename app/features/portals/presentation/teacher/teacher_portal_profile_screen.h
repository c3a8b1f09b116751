#pragma once

#include "app/features/portals/presentation/shared/portal_fixed_page.h"

namespace morvik {

// The sample teacher of the profile page.
inline const QString teacherPortalSampleName = QStringLiteral("Priya Sharma");

// What the page shows and where its rows lead, apart from the widgets.
PortalFixedPageContent teacherPortalProfileContent();

// The sample profile: an avatar, the sample name and title over the contact rows.
class TeacherPortalProfileScreen final : public PortalFixedPage {
    Q_OBJECT
public:
    explicit TeacherPortalProfileScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
