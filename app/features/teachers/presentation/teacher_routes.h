#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the teacher register, for the rows of its area.
Route::PageBuilder teacherDashboardPage(ProviderContainer& container);
Route::PageBuilder teacherListPage(ProviderContainer& container);
Route::PageBuilder archivedTeachersPage(ProviderContainer& container);
// The details of the teacher the path's "id" names.
Route::PageBuilder teacherDetailsPage(ProviderContainer& container);
// The teacher form: a new teacher, or the teacher the path's "id" names.
Route::PageBuilder teacherCreatePage(ProviderContainer& container);
Route::PageBuilder teacherEditPage(ProviderContainer& container);

} // namespace morvik
