/*
 * Offers the portal pages to the routing code as functions that take the container and return a
 * page builder. Callers see no screen class, so changing a screen's header does not force the
 * route tables to be compiled again. The functions fall into four groups, one per role, and pages
 * of the same kind in different portals have separate functions. Calling one yields a builder to
 * place in a route, not a finished widget.
 */
#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

// A forward declaration is enough because the functions below take the container by reference.
class ProviderContainer;

// The pages of the role portals, for the rows of the shell's four portal areas
// (app/shell/routes/<role>_portal_routes.cpp). Each page is built without arguments.

// The parent portal: /dashboard/parent and its pages.
Route::PageBuilder parentPortalDashboardPage(ProviderContainer& container);
// The page where a parent picks the child that the results and timetable pages then show.
Route::PageBuilder parentPortalChildPage(ProviderContainer& container);
Route::PageBuilder parentPortalAttendancePage(ProviderContainer& container);
Route::PageBuilder parentPortalResultsPage(ProviderContainer& container);
Route::PageBuilder parentPortalHomeworkPage(ProviderContainer& container);
Route::PageBuilder parentPortalTimetablePage(ProviderContainer& container);
Route::PageBuilder parentPortalLibraryPage(ProviderContainer& container);
// Lists the linked children; the ledger it opens lies under /dashboard/financials, outside this
// portal's paths.
Route::PageBuilder parentPortalFeesPage(ProviderContainer& container);
Route::PageBuilder parentPortalNotificationsPage(ProviderContainer& container);
Route::PageBuilder parentPortalMessagesPage(ProviderContainer& container);

// The student portal: /dashboard/student and its pages.
Route::PageBuilder studentPortalDashboardPage(ProviderContainer& container);
// The student portal has this page in place of the parent's children page.
Route::PageBuilder studentPortalProfilePage(ProviderContainer& container);
Route::PageBuilder studentPortalAttendancePage(ProviderContainer& container);
Route::PageBuilder studentPortalHomeworkPage(ProviderContainer& container);
Route::PageBuilder studentPortalTimetablePage(ProviderContainer& container);
Route::PageBuilder studentPortalLibraryPage(ProviderContainer& container);
Route::PageBuilder studentPortalResultsPage(ProviderContainer& container);
Route::PageBuilder studentPortalFeesPage(ProviderContainer& container);
Route::PageBuilder studentPortalNotificationsPage(ProviderContainer& container);
Route::PageBuilder studentPortalMessagesPage(ProviderContainer& container);

// The teacher portal: /dashboard/teacher and its pages.
Route::PageBuilder teacherPortalDashboardPage(ProviderContainer& container);
Route::PageBuilder teacherPortalProfilePage(ProviderContainer& container);
Route::PageBuilder teacherPortalAttendancePage(ProviderContainer& container);
// Leave, assignments and salary set the teacher group apart from the student one.
Route::PageBuilder teacherPortalLeavePage(ProviderContainer& container);
Route::PageBuilder teacherPortalHomeworkPage(ProviderContainer& container);
Route::PageBuilder teacherPortalAssignmentsPage(ProviderContainer& container);
Route::PageBuilder teacherPortalResultsPage(ProviderContainer& container);
Route::PageBuilder teacherPortalTimetablePage(ProviderContainer& container);
Route::PageBuilder teacherPortalLibraryPage(ProviderContainer& container);
Route::PageBuilder teacherPortalSalaryPage(ProviderContainer& container);
Route::PageBuilder teacherPortalNotificationsPage(ProviderContainer& container);
Route::PageBuilder teacherPortalMessagesPage(ProviderContainer& container);

// The staff portal: /dashboard/staff and its pages.
Route::PageBuilder staffPortalDashboardPage(ProviderContainer& container);
// Admissions and finance occur in the staff group alone.
Route::PageBuilder staffPortalAdmissionsPage(ProviderContainer& container);
Route::PageBuilder staffPortalFinancePage(ProviderContainer& container);
Route::PageBuilder staffPortalLibraryPage(ProviderContainer& container);
Route::PageBuilder staffPortalAttendancePage(ProviderContainer& container);
Route::PageBuilder staffPortalSalaryPage(ProviderContainer& container);
Route::PageBuilder staffPortalNotificationsPage(ProviderContainer& container);
Route::PageBuilder staffPortalMessagesPage(ProviderContainer& container);

} // namespace morvik
