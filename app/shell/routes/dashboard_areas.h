#pragma once

#include "app/core/router/route_tree.h"

#include <vector>

namespace morvik {

class ProviderContainer;

// The URL tree of the application, area by area: each area is one route with its pages as children, in a file
// of its own named after it (<area>_routes.cpp). The pages come from the features' page builders
// (presentation/<feature>_routes.h); an area may hold the pages of several features. The route table places
// the areas in the frame's order.

// The pages outside the frame, in the order of the route tree: "/splash", "/login", "/force-password-change"
// and "/unauthorized" (sign_in_routes.cpp).
std::vector<Route> signInRoutes(ProviderContainer& container);

// The role portals and dashboards.
Route teacherPortalArea(ProviderContainer& container);
Route studentPortalArea(ProviderContainer& container);
Route parentPortalArea(ProviderContainer& container);
Route staffPortalArea(ProviderContainer& container);
Route superAdminArea(ProviderContainer& container);
Route schoolAdminArea(ProviderContainer& container);

// The registers.
Route studentsArea(ProviderContainer& container);
Route teachersArea(ProviderContainer& container);
Route parentsArea(ProviderContainer& container);
Route staffsArea(ProviderContainer& container);
Route admissionsArea(ProviderContainer& container);
Route attendanceArea(ProviderContainer& container);

// Teaching.
Route academicsArea(ProviderContainer& container);
Route calendarArea(ProviderContainer& container);
Route eventsArea(ProviderContainer& container);

// Administration and the platform; the schools area shares structure_routes.cpp with the structure area, which
// repeats its rows.
Route schoolsArea(ProviderContainer& container);
Route structureArea(ProviderContainer& container);
Route settingsArea(ProviderContainer& container);
Route notificationsArea(ProviderContainer& container);
Route usersArea(ProviderContainer& container);
Route saasArea(ProviderContainer& container);
Route offlineArea(ProviderContainer& container);
Route searchArea(ProviderContainer& container);

// Payments, staff and the books.
Route paymentsArea(ProviderContainer& container);
Route hrArea(ProviderContainer& container);
Route financialsArea(ProviderContainer& container);

// Services.
Route communicationsArea(ProviderContainer& container);
Route chatArea(ProviderContainer& container);
Route reportsArea(ProviderContainer& container);
Route analyticsArea(ProviderContainer& container);
Route documentsArea(ProviderContainer& container);
Route idCardsArea(ProviderContainer& container);
Route certificatesArea(ProviderContainer& container);
Route aiArea(ProviderContainer& container);

// Operations; transport and visitors lie under the facilities hub's path and share facilities_routes.cpp with it.
Route libraryArea(ProviderContainer& container);
Route inventoryArea(ProviderContainer& container);
Route transportArea(ProviderContainer& container);
Route visitorsArea(ProviderContainer& container);
Route facilitiesArea(ProviderContainer& container);
Route helpdeskArea(ProviderContainer& container);
Route supportArea(ProviderContainer& container);

} // namespace morvik
