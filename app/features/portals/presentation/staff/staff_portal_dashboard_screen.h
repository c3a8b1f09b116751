#pragma once

#include "app/features/portals/presentation/shared/portal_home.h"

namespace morvik {

// The staff portal's home: "Welcome, Staff Member" over its seven tiles; the screen greets the signed-in
// person by name (`portalGreeting`, the staff record's name first).
PortalHomeContent staffPortalHome();

class StaffPortalDashboardScreen final : public PortalHome {
    Q_OBJECT

public:
    explicit StaffPortalDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
