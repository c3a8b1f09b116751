#include "app/features/portals/presentation/portals_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/portals/presentation/teacher/teacher_portal_leave_screen.h"

namespace morvik {

// The teacher portal.

Route::PageBuilder teacherPortalLeavePage(ProviderContainer& container) {
    return screenPage<TeacherPortalLeaveScreen>(container);
}

} // namespace morvik
