#pragma once

#include "app/features/portals/presentation/shared/portal_home.h"

namespace morvik {

// The parent portal's home: "Welcome, Parent" over its nine tiles.
PortalHomeContent parentPortalHome();

class ParentPortalDashboardScreen final : public PortalHome {
    Q_OBJECT

public:
    explicit ParentPortalDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
