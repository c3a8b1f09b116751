#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The user management area under the dashboard frame: "/dashboard/users" with the user form as children.
Route userManagementRoute(ProviderContainer& container);

} // namespace morvik
