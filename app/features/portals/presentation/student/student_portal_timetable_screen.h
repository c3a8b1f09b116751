#pragma once

#include "app/features/portals/presentation/shared/portal_list_screen.h"

namespace morvik {

// The timetable of the student's class and section, once the student's record is read; "Not logged in" with nobody
// signed in.
class StudentPortalTimetableScreen final : public PortalListScreen {
    Q_OBJECT

public:
    explicit StudentPortalTimetableScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
