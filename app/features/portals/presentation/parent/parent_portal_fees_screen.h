#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

// One card per linked child; a tap opens the child's fee ledger on top of the page.
class ParentPortalFeesScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalFeesScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
