#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

// The school's catalogue with each book's availability.
class ParentPortalLibraryScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalLibraryScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
