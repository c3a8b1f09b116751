#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

// The signed-in student's attendance (the uid is the student's id); "Not logged in" with nobody signed in.
class StudentPortalAttendanceScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit StudentPortalAttendanceScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
