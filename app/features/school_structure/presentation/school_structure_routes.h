#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the school structure, for the rows of the schools and structure areas: the hub, and for each
// kind of record its list and its form (for the path's ":id", or a new record without one).
Route::PageBuilder schoolStructureHubPage(ProviderContainer& container);
Route::PageBuilder schoolListPage(ProviderContainer& container);
Route::PageBuilder schoolFormPage(ProviderContainer& container);
Route::PageBuilder academicYearListPage(ProviderContainer& container);
Route::PageBuilder academicYearFormPage(ProviderContainer& container);
Route::PageBuilder classListPage(ProviderContainer& container);
Route::PageBuilder classFormPage(ProviderContainer& container);
Route::PageBuilder sectionListPage(ProviderContainer& container);
Route::PageBuilder sectionFormPage(ProviderContainer& container);
Route::PageBuilder subjectListPage(ProviderContainer& container);
Route::PageBuilder subjectFormPage(ProviderContainer& container);

} // namespace morvik
