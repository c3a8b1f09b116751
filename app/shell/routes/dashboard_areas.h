#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The areas of the dashboard frame, one route each with its pages as children. The route table places
// them in the frame's order; they are grouped into files by the part of the school they serve. The areas of the
// features that have their screens come from those features (saasConsoleRoute, userManagementRoute,
// globalSearchRoute, offlineSyncRoute).

// portal_routes.cpp
Route teacherPortalArea(ProviderContainer& container);
Route studentPortalArea(ProviderContainer& container);
Route parentPortalArea(ProviderContainer& container);
Route staffPortalArea(ProviderContainer& container);
Route superAdminArea(ProviderContainer& container);
Route schoolAdminArea(ProviderContainer& container);

// records_routes.cpp
Route studentsArea(ProviderContainer& container);
Route teachersArea(ProviderContainer& container);
Route parentsArea(ProviderContainer& container);
Route staffsArea(ProviderContainer& container);
Route admissionsArea(ProviderContainer& container);
Route attendanceArea(ProviderContainer& container);

// academics_routes.cpp
Route academicsArea(ProviderContainer& container);
Route calendarArea(ProviderContainer& container);
Route eventsArea(ProviderContainer& container);

// administration_routes.cpp
Route schoolsArea(ProviderContainer& container);
Route structureArea(ProviderContainer& container);
Route settingsArea(ProviderContainer& container);
Route notificationsArea(ProviderContainer& container);

// finance_routes.cpp
Route paymentsArea(ProviderContainer& container);
Route hrArea(ProviderContainer& container);
Route financialsArea(ProviderContainer& container);

// services_routes.cpp
Route communicationsArea(ProviderContainer& container);
Route chatArea(ProviderContainer& container);
Route reportsArea(ProviderContainer& container);
Route analyticsArea(ProviderContainer& container);
Route documentsArea(ProviderContainer& container);
Route idCardsArea(ProviderContainer& container);
Route certificatesArea(ProviderContainer& container);
Route aiArea(ProviderContainer& container);

// operations_routes.cpp
Route libraryArea(ProviderContainer& container);
Route inventoryArea(ProviderContainer& container);
Route transportArea(ProviderContainer& container);
Route visitorsArea(ProviderContainer& container);
Route facilitiesArea(ProviderContainer& container);
Route helpdeskArea(ProviderContainer& container);
Route supportArea(ProviderContainer& container);

} // namespace morvik
