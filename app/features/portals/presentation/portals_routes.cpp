#include "app/features/portals/presentation/portals_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/portals/presentation/parent/parent_portal_dashboard_screen.h"
#include "app/features/portals/presentation/staff/staff_portal_dashboard_screen.h"
#include "app/features/portals/presentation/student/student_portal_dashboard_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_dashboard_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_leave_screen.h"

namespace morvik {

// The parent portal.

Route::PageBuilder parentPortalDashboardPage(ProviderContainer& container) {
    return screenPage<ParentPortalDashboardScreen>(container);
}

// The student portal.

Route::PageBuilder studentPortalDashboardPage(ProviderContainer& container) {
    return screenPage<StudentPortalDashboardScreen>(container);
}

// The teacher portal.

Route::PageBuilder teacherPortalDashboardPage(ProviderContainer& container) {
    return screenPage<TeacherPortalDashboardScreen>(container);
}

Route::PageBuilder teacherPortalLeavePage(ProviderContainer& container) {
    return screenPage<TeacherPortalLeaveScreen>(container);
}

// The staff portal.

Route::PageBuilder staffPortalDashboardPage(ProviderContainer& container) {
    return screenPage<StaffPortalDashboardScreen>(container);
}

} // namespace morvik
