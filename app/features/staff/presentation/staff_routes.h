#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the staff register, for the rows of its area.
Route::PageBuilder staffDashboardPage(ProviderContainer& container);
Route::PageBuilder staffListPage(ProviderContainer& container);
Route::PageBuilder archivedStaffsPage(ProviderContainer& container);
// The details of the staff member the path's "id" names.
Route::PageBuilder staffDetailsPage(ProviderContainer& container);
// The staff form: a new staff member, or the one the path's "id" names.
Route::PageBuilder staffCreatePage(ProviderContainer& container);
Route::PageBuilder staffEditPage(ProviderContainer& container);

} // namespace morvik
