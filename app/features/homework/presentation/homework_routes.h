#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The homework module's rows under the academics area: "homework" and its pages.
Route homeworkRoute(ProviderContainer& container);

} // namespace morvik
