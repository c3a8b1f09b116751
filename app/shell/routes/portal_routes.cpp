/*
 * Builds the dashboard branches for the teacher, student, parent, staff and two admin roles
 * entirely from placeholder rows. Each row passes a screen class name to placeholderScreen, whose
 * result opens the shared placeholder page when the row is visited. Nothing here touches the
 * ProviderContainer, which is why the parameter is unnamed; it stays in the signature so that
 * these functions are called like the areas that do need it.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

// None of the eleven children passes argument readers, so each placeholder page reports "No
// arguments". The children have no name either, so /dashboard/teacher/leave shows "(no name)" next
// to its path, while the dashboard row shows "teacher-portal".
Route teacherPortalArea(ProviderContainer&) {
    return {.pattern = "/dashboard/teacher",
            .name = "teacher-portal",
            .page = placeholderScreen("TeacherPortalDashboardScreen"),
            .children = {
                {.pattern = "profile", .page = placeholderScreen("TeacherPortalProfileScreen")},
                {.pattern = "attendance", .page = placeholderScreen("TeacherPortalAttendanceScreen")},
                {.pattern = "leave", .page = placeholderScreen("TeacherPortalLeaveScreen")},
                {.pattern = "homework", .page = placeholderScreen("TeacherPortalHomeworkScreen")},
                {.pattern = "assignments", .page = placeholderScreen("TeacherPortalAssignmentsScreen")},
                {.pattern = "results", .page = placeholderScreen("TeacherPortalResultsScreen")},
                {.pattern = "timetable", .page = placeholderScreen("TeacherPortalTimetableScreen")},
                {.pattern = "library", .page = placeholderScreen("TeacherPortalLibraryScreen")},
                {.pattern = "salary", .page = placeholderScreen("TeacherPortalSalaryScreen")},
                {.pattern = "notifications", .page = placeholderScreen("TeacherPortalNotificationsScreen")},
                {.pattern = "messages", .page = placeholderScreen("TeacherPortalMessagesScreen")},
            }};
}

// Differs from the teacher branch in more than the class names: there is a "fees" child, and no
// "leave", "assignments" or "salary". The words shared by both do not collide, because each is
// joined to its own parent: /dashboard/student/results and /dashboard/teacher/results are separate
// rows.
Route studentPortalArea(ProviderContainer&) {
    return {.pattern = "/dashboard/student",
            .name = "student-portal",
            .page = placeholderScreen("StudentPortalDashboardScreen"),
            .children = {
                {.pattern = "profile", .page = placeholderScreen("StudentPortalProfileScreen")},
                {.pattern = "attendance", .page = placeholderScreen("StudentPortalAttendanceScreen")},
                {.pattern = "homework", .page = placeholderScreen("StudentPortalHomeworkScreen")},
                {.pattern = "timetable", .page = placeholderScreen("StudentPortalTimetableScreen")},
                {.pattern = "library", .page = placeholderScreen("StudentPortalLibraryScreen")},
                {.pattern = "results", .page = placeholderScreen("StudentPortalResultsScreen")},
                {.pattern = "fees", .page = placeholderScreen("StudentPortalFeesScreen")},
                {.pattern = "notifications", .page = placeholderScreen("StudentPortalNotificationsScreen")},
                {.pattern = "messages", .page = placeholderScreen("StudentPortalMessagesScreen")},
            }};
}

// Has a "child" row where the student branch has "profile"; the other eight child patterns are the
// same in both.
Route parentPortalArea(ProviderContainer&) {
    return {.pattern = "/dashboard/parent",
            .name = "parent-portal",
            .page = placeholderScreen("ParentPortalDashboardScreen"),
            .children = {
                {.pattern = "child", .page = placeholderScreen("ParentPortalChildScreen")},
                {.pattern = "attendance", .page = placeholderScreen("ParentPortalAttendanceScreen")},
                {.pattern = "results", .page = placeholderScreen("ParentPortalResultsScreen")},
                {.pattern = "homework", .page = placeholderScreen("ParentPortalHomeworkScreen")},
                {.pattern = "timetable", .page = placeholderScreen("ParentPortalTimetableScreen")},
                {.pattern = "library", .page = placeholderScreen("ParentPortalLibraryScreen")},
                {.pattern = "fees", .page = placeholderScreen("ParentPortalFeesScreen")},
                {.pattern = "notifications", .page = placeholderScreen("ParentPortalNotificationsScreen")},
                {.pattern = "messages", .page = placeholderScreen("ParentPortalMessagesScreen")},
            }};
}

// The pattern is the singular /dashboard/staff. The staff records branch uses /dashboard/staffs,
// so a one-letter slip in a link leads to a different area instead of failing visibly.
Route staffPortalArea(ProviderContainer&) {
    return {.pattern = "/dashboard/staff",
            .name = "staff-portal",
            .page = placeholderScreen("StaffPortalDashboardScreen"),
            .children = {
                {.pattern = "admissions", .page = placeholderScreen("StaffPortalAdmissionsScreen")},
                {.pattern = "finance", .page = placeholderScreen("StaffPortalFinanceScreen")},
                {.pattern = "library", .page = placeholderScreen("StaffPortalLibraryScreen")},
                {.pattern = "attendance", .page = placeholderScreen("StaffPortalAttendanceScreen")},
                {.pattern = "salary", .page = placeholderScreen("StaffPortalSalaryScreen")},
                {.pattern = "notifications", .page = placeholderScreen("StaffPortalNotificationsScreen")},
                {.pattern = "messages", .page = placeholderScreen("StaffPortalMessagesScreen")},
            }};
}

// A leaf row: it has no children, so /dashboard/super-admin is the only location this function
// adds.
Route superAdminArea(ProviderContainer&) {
    return {.pattern = "/dashboard/super-admin",
            .name = "super-admin-dashboard",
            .page = placeholderScreen("SuperAdminDashboardScreen")};
}

// Also a leaf. Its name ends in "-dashboard" rather than "-portal" as in the branches with
// children, so code that navigates by name must use "school-admin-dashboard" in full.
Route schoolAdminArea(ProviderContainer&) {
    return {.pattern = "/dashboard/school-admin",
            .name = "school-admin-dashboard",
            .page = placeholderScreen("SchoolAdminDashboardScreen")};
}

} // namespace morvik
