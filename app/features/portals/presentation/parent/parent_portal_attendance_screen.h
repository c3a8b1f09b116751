#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

// The attendance of every linked child, child after child (parentPortalAttendanceProvider).
class ParentPortalAttendanceScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit ParentPortalAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
