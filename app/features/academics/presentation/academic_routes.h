#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

Route::PageBuilder academicDashboardPage(ProviderContainer& container);
Route::PageBuilder termListPage(ProviderContainer& container);
Route::PageBuilder examListPage(ProviderContainer& container);
// The form for the path's ":id", or a new record without one.
Route::PageBuilder termFormPage(ProviderContainer& container);
Route::PageBuilder examFormPage(ProviderContainer& container);

} // namespace morvik
