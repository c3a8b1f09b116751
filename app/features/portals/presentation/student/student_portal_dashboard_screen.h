#pragma once

#include "app/features/portals/presentation/shared/portal_home.h"

namespace morvik {

// The student portal's home: "Welcome, Student" over its nine tiles.
PortalHomeContent studentPortalHome();

class StudentPortalDashboardScreen final : public PortalHome {
    Q_OBJECT

public:
    explicit StudentPortalDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
