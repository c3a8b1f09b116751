/*
 * Chooses a user's landing page by walking a fixed table of permissions and paths and taking the
 * first row whose permission the user holds. The row order is therefore the priority, and the
 * settings page serves users who match no row.
 */
#include "app/core/router/app_routes.h"

#include "app/core/session/app_user.h"

#include <array>
#include <utility>

namespace morvik {

QString AppRoutes::homeForRole(const AppUser& user) {
    using P = AppPermission;
    // A user with both feesView and studentView lands on "/dashboard/financials", because that row
    // stands earlier. The array size is written out and has to grow with the rows.
    static const std::array<std::pair<AppPermission, const char*>, 16> homes{{
        {P::platformManage, "/dashboard/super-admin"},
        {P::dashboardAdminView, "/dashboard/school-admin"},
        {P::dashboardTeacherView, "/dashboard/teacher"},
        {P::dashboardStudentView, "/dashboard/student"},
        {P::dashboardParentView, "/dashboard/parent"},
        {P::dashboardStaffView, "/dashboard/staff"},
        {P::teacherView, "/dashboard/teachers"},
        {P::feesView, "/dashboard/financials"},
        {P::libraryViewOwn, "/dashboard/library"},
        {P::staffView, "/dashboard/staffs"},
        {P::transportView, "/dashboard/facilities/transport"},
        {P::inventoryView, "/dashboard/inventory"},
        {P::parentView, "/dashboard/parents"},
        {P::studentView, "/dashboard/students"},
        {P::visitorsView, "/dashboard/facilities/visitors"},
        {P::admissionsView, "/dashboard/admissions"},
    }};
    for (const auto& [permission, path] : homes) {
        if (user.hasPermission(permission)) return QString::fromLatin1(path);
    }
    return QStringLiteral("/dashboard/settings");
}

} // namespace morvik
