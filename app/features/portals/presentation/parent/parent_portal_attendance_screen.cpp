#include "app/features/portals/presentation/parent/parent_portal_attendance_screen.h"

#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

namespace morvik {

ParentPortalAttendanceScreen::ParentPortalAttendanceScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No attendance records found.")},
                       parentPortalRefresh(container), parent) {
    follow(parentPortalAttendanceProvider, [this](const AsyncValue<std::vector<AttendanceRecord>>& records) {
        list()->showRecords(records, parentAttendanceRow);
    });
}

} // namespace morvik
