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
Route::PageBuilder teacherPortalLeavePage(ProviderContainer& container);

// The staff portal: /dashboard/staff and its pages.
Route::PageBuilder staffPortalDashboardPage(ProviderContainer& container);

} // namespace morvik
