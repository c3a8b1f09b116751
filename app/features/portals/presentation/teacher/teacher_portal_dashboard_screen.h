#pragma once

#include "app/features/portals/presentation/shared/portal_home.h"

namespace morvik {

// The teacher portal's home: "Welcome, Teacher" over its eleven tiles; the screen greets the signed-in
// teacher by name (`portalGreeting`, the teacher record's name first).
PortalHomeContent teacherPortalHome();

class TeacherPortalDashboardScreen final : public PortalHome {
    Q_OBJECT

public:
    explicit TeacherPortalDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
