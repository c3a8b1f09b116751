#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the student register's way in, for the rows of its area.
Route::PageBuilder studentHubPage(ProviderContainer& container);
Route::PageBuilder studentListPage(ProviderContainer& container);
Route::PageBuilder archivedStudentsPage(ProviderContainer& container);
// The student lifecycle: promotion, departures, sessions and class teachers.
Route::PageBuilder studentLifecycleHubPage(ProviderContainer& container);
// The details of the student the path's "id" names.
Route::PageBuilder studentDetailsPage(ProviderContainer& container);
// The student form: a new student, or the student the path's "id" names.
Route::PageBuilder studentCreatePage(ProviderContainer& container);
Route::PageBuilder studentEditPage(ProviderContainer& container);

} // namespace morvik
