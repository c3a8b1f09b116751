#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the communications screens, for the rows of the communications area.

// The notice board and circular management.
Route::PageBuilder noticeBoardPage(ProviderContainer& container);
Route::PageBuilder circularWorkflowPage(ProviderContainer& container);

} // namespace morvik
