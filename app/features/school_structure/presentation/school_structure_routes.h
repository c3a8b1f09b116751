#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The schools area of the platform operator: "/dashboard/schools" with the school form as children.
Route schoolsAreaRoute(ProviderContainer& container);
// The structure hub at "/dashboard/structure" with the five lists below it, each with its form as children.
Route structureAreaRoute(ProviderContainer& container);

} // namespace morvik
