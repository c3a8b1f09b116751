#pragma once

#include "app/core/router/route_tree.h"
#include "app/features/admissions/domain/admission.h"

#include <functional>

namespace morvik {

class ProviderContainer;

// The pages of the admissions area, for the rows of its table. The details page shows the `Admission`
// that `admissionOf` finds in what the navigation carried along; it throws when there is none.
Route::PageBuilder admissionDashboardPage(ProviderContainer& container);
Route::PageBuilder admissionListPage(ProviderContainer& container);
Route::PageBuilder admissionFormPage(ProviderContainer& container);
Route::PageBuilder admissionDetailsPage(ProviderContainer& container,
                                        std::function<Admission(const RouteState&)> admissionOf);

} // namespace morvik
