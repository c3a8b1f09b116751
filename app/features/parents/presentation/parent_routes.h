#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the parent register, for the rows of its area. The form and the details take the id of
// the path.
Route::PageBuilder parentHubPage(ProviderContainer& container);
Route::PageBuilder parentListPage(ProviderContainer& container);
Route::PageBuilder archivedParentsPage(ProviderContainer& container);
Route::PageBuilder parentCreatePage(ProviderContainer& container);
Route::PageBuilder parentDetailsPage(ProviderContainer& container);
Route::PageBuilder parentEditPage(ProviderContainer& container);

} // namespace morvik
