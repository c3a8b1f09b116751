/*
 * Connects the portal routes to their screens. Each function names one screen class and returns
 * what screenPage makes of it for the given container, so the routing code can refer to a page
 * without including its widget header. The functions keep no state and do not depend on one
 * another or on a call order. All of them return the same type, so the class in the angle brackets
 * is what decides which page a route shows, and a mistaken class from another portal would still
 * compile.
 */
#include "app/features/portals/presentation/portals_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/portals/presentation/parent/parent_portal_attendance_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_child_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_dashboard_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_fees_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_homework_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_library_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_messages_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_notifications_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_results_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_timetable_screen.h"
#include "app/features/portals/presentation/staff/staff_portal_attendance_screen.h"
#include "app/features/portals/presentation/staff/staff_portal_dashboard_screen.h"
#include "app/features/portals/presentation/staff/staff_portal_pages.h"
#include "app/features/portals/presentation/student/student_portal_attendance_screen.h"
#include "app/features/portals/presentation/student/student_portal_dashboard_screen.h"
#include "app/features/portals/presentation/student/student_portal_fees_screen.h"
#include "app/features/portals/presentation/student/student_portal_homework_screen.h"
#include "app/features/portals/presentation/student/student_portal_library_screen.h"
#include "app/features/portals/presentation/student/student_portal_messages_screen.h"
#include "app/features/portals/presentation/student/student_portal_notifications_screen.h"
#include "app/features/portals/presentation/student/student_portal_profile_screen.h"
#include "app/features/portals/presentation/student/student_portal_results_screen.h"
#include "app/features/portals/presentation/student/student_portal_timetable_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_assignments_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_attendance_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_dashboard_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_homework_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_leave_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_library_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_messages_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_notifications_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_profile_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_results_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_salary_screen.h"
#include "app/features/portals/presentation/teacher/teacher_portal_timetable_screen.h"

namespace morvik {

// The parent portal.

Route::PageBuilder parentPortalDashboardPage(ProviderContainer& container) {
    // The template argument has to be a complete class here, which is why this source includes the
    // screen headers and the matching header does not.
    return screenPage<ParentPortalDashboardScreen>(container);
}

Route::PageBuilder parentPortalChildPage(ProviderContainer& container) {
    // A tap on this page sets the child that the results and timetable pages show, so the three
    // pages work together through the container they are given.
    return screenPage<ParentPortalChildScreen>(container);
}

Route::PageBuilder parentPortalAttendancePage(ProviderContainer& container) {
    return screenPage<ParentPortalAttendanceScreen>(container);
}

Route::PageBuilder parentPortalResultsPage(ProviderContainer& container) {
    // Shows the child chosen on the children page, with no child in the route itself; the choice
    // travels through the container's providers.
    return screenPage<ParentPortalResultsScreen>(container);
}

Route::PageBuilder parentPortalHomeworkPage(ProviderContainer& container) {
    return screenPage<ParentPortalHomeworkScreen>(container);
}

Route::PageBuilder parentPortalTimetablePage(ProviderContainer& container) {
    // Like the results page, takes its child from the container, so it needs no argument.
    return screenPage<ParentPortalTimetableScreen>(container);
}

Route::PageBuilder parentPortalLibraryPage(ProviderContainer& container) {
    // Follows the general book list rather than a parent's own records.
    return screenPage<ParentPortalLibraryScreen>(container);
}

Route::PageBuilder parentPortalFeesPage(ProviderContainer& container) {
    // Taps on this page leave the parent portal's own paths for the financial ledger of the tapped
    // child.
    return screenPage<ParentPortalFeesScreen>(container);
}

Route::PageBuilder parentPortalNotificationsPage(ProviderContainer& container) {
    // The screen class adds nothing to the shared portal notifications screen except its own type,
    // and takes over that screen's constructors.
    return screenPage<ParentPortalNotificationsScreen>(container);
}

Route::PageBuilder parentPortalMessagesPage(ProviderContainer& container) {
    // Built the same way as the notifications page, on the shared messages screen.
    return screenPage<ParentPortalMessagesScreen>(container);
}

// The student portal.

Route::PageBuilder studentPortalDashboardPage(ProviderContainer& container) {
    // The student functions repeat the parent pattern with student classes; a student has a
    // profile page where a parent has the children page.
    return screenPage<StudentPortalDashboardScreen>(container);
}

Route::PageBuilder studentPortalProfilePage(ProviderContainer& container) {
    return screenPage<StudentPortalProfileScreen>(container);
}

Route::PageBuilder studentPortalAttendancePage(ProviderContainer& container) {
    // Attendance has a separate screen class for each of the four roles, so a change made for
    // students here leaves the other portals' pages alone.
    return screenPage<StudentPortalAttendanceScreen>(container);
}

Route::PageBuilder studentPortalHomeworkPage(ProviderContainer& container) {
    return screenPage<StudentPortalHomeworkScreen>(container);
}

Route::PageBuilder studentPortalTimetablePage(ProviderContainer& container) {
    return screenPage<StudentPortalTimetableScreen>(container);
}

Route::PageBuilder studentPortalLibraryPage(ProviderContainer& container) {
    return screenPage<StudentPortalLibraryScreen>(container);
}

Route::PageBuilder studentPortalResultsPage(ProviderContainer& container) {
    // Separate from the parent's results page, which depends on a chosen child.
    return screenPage<StudentPortalResultsScreen>(container);
}

Route::PageBuilder studentPortalFeesPage(ProviderContainer& container) {
    return screenPage<StudentPortalFeesScreen>(container);
}

Route::PageBuilder studentPortalNotificationsPage(ProviderContainer& container) {
    return screenPage<StudentPortalNotificationsScreen>(container);
}

Route::PageBuilder studentPortalMessagesPage(ProviderContainer& container) {
    return screenPage<StudentPortalMessagesScreen>(container);
}

// The teacher portal.

Route::PageBuilder teacherPortalDashboardPage(ProviderContainer& container) {
    // The teacher group is the largest of the four, with leave, assignments and salary pages
    // beside the ones it shares in kind with students.
    return screenPage<TeacherPortalDashboardScreen>(container);
}

Route::PageBuilder teacherPortalProfilePage(ProviderContainer& container) {
    return screenPage<TeacherPortalProfileScreen>(container);
}

Route::PageBuilder teacherPortalAttendancePage(ProviderContainer& container) {
    return screenPage<TeacherPortalAttendanceScreen>(container);
}

Route::PageBuilder teacherPortalLeavePage(ProviderContainer& container) {
    return screenPage<TeacherPortalLeaveScreen>(container);
}

Route::PageBuilder teacherPortalHomeworkPage(ProviderContainer& container) {
    // Homework and assignments are two different pages for teachers, so keep their classes apart
    // when editing either function.
    return screenPage<TeacherPortalHomeworkScreen>(container);
}

Route::PageBuilder teacherPortalAssignmentsPage(ProviderContainer& container) {
    return screenPage<TeacherPortalAssignmentsScreen>(container);
}

Route::PageBuilder teacherPortalResultsPage(ProviderContainer& container) {
    return screenPage<TeacherPortalResultsScreen>(container);
}

Route::PageBuilder teacherPortalTimetablePage(ProviderContainer& container) {
    return screenPage<TeacherPortalTimetableScreen>(container);
}

Route::PageBuilder teacherPortalLibraryPage(ProviderContainer& container) {
    return screenPage<TeacherPortalLibraryScreen>(container);
}

Route::PageBuilder teacherPortalSalaryPage(ProviderContainer& container) {
    // Teachers and staff each have a salary page with a class of its own; parents and students
    // have none.
    return screenPage<TeacherPortalSalaryScreen>(container);
}

Route::PageBuilder teacherPortalNotificationsPage(ProviderContainer& container) {
    return screenPage<TeacherPortalNotificationsScreen>(container);
}

Route::PageBuilder teacherPortalMessagesPage(ProviderContainer& container) {
    return screenPage<TeacherPortalMessagesScreen>(container);
}

// The staff portal.

Route::PageBuilder staffPortalDashboardPage(ProviderContainer& container) {
    // The staff group is the smallest, with no homework, results or timetable page.
    return screenPage<StaffPortalDashboardScreen>(container);
}

Route::PageBuilder staffPortalAdmissionsPage(ProviderContainer& container) {
    // Staff screens other than the dashboard and attendance have no header of their own among the
    // includes above; staff_portal_pages.h is the one to look in.
    return screenPage<StaffPortalAdmissionsScreen>(container);
}

Route::PageBuilder staffPortalFinancePage(ProviderContainer& container) {
    // Finance is a staff page, distinct from the fees pages of parents and students.
    return screenPage<StaffPortalFinanceScreen>(container);
}

Route::PageBuilder staffPortalLibraryPage(ProviderContainer& container) {
    return screenPage<StaffPortalLibraryScreen>(container);
}

Route::PageBuilder staffPortalAttendancePage(ProviderContainer& container) {
    return screenPage<StaffPortalAttendanceScreen>(container);
}

Route::PageBuilder staffPortalSalaryPage(ProviderContainer& container) {
    return screenPage<StaffPortalSalaryScreen>(container);
}

Route::PageBuilder staffPortalNotificationsPage(ProviderContainer& container) {
    return screenPage<StaffPortalNotificationsScreen>(container);
}

Route::PageBuilder staffPortalMessagesPage(ProviderContainer& container) {
    // To add a page to any portal, include its screen header above, define a function like this
    // one and declare it in portals_routes.h with the same signature.
    return screenPage<StaffPortalMessagesScreen>(container);
}

} // namespace morvik
