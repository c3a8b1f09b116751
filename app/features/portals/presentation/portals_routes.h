#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the role portals, for the rows of the shell's four portal areas
// (app/shell/routes/<role>_portal_routes.cpp). Each page is built without arguments.

// The teacher portal: /dashboard/teacher and its pages.
Route::PageBuilder teacherPortalLeavePage(ProviderContainer& container);

} // namespace morvik
