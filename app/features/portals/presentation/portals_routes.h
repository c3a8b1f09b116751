#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the role portals, for the rows of the shell's four portal areas
// (app/shell/routes/<role>_portal_routes.cpp). Each page is built without arguments.

// The parent portal: /dashboard/parent and its pages.
Route::PageBuilder parentPortalDashboardPage(ProviderContainer& container);

// The student portal: /dashboard/student and its pages.
Route::PageBuilder studentPortalDashboardPage(ProviderContainer& container);

// The teacher portal: /dashboard/teacher and its pages.
Route::PageBuilder teacherPortalDashboardPage(ProviderContainer& container);
Route::PageBuilder teacherPortalProfilePage(ProviderContainer& container);
Route::PageBuilder teacherPortalAttendancePage(ProviderContainer& container);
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
Route::PageBuilder staffPortalAdmissionsPage(ProviderContainer& container);
Route::PageBuilder staffPortalFinancePage(ProviderContainer& container);
Route::PageBuilder staffPortalLibraryPage(ProviderContainer& container);
Route::PageBuilder staffPortalAttendancePage(ProviderContainer& container);
Route::PageBuilder staffPortalSalaryPage(ProviderContainer& container);
Route::PageBuilder staffPortalNotificationsPage(ProviderContainer& container);
Route::PageBuilder staffPortalMessagesPage(ProviderContainer& container);

} // namespace morvik
