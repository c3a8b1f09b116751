#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

// The linked children; a tap chooses the child whose results and timetable show.
class ParentPortalChildScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalChildScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
