/*
 * Supplies the page builders of the admissions area: three screens need only the container, while
 * the details page also needs an admission, which is looked up in the route state each time the
 * page is built.
 */
#include "app/features/admissions/presentation/admission_routes.h"

#include "app/features/admissions/presentation/screens/admission_dashboard_screen.h"
#include "app/features/admissions/presentation/screens/admission_details_screen.h"
#include "app/features/admissions/presentation/screens/admission_form_screen.h"
#include "app/features/admissions/presentation/screens/admission_list_screen.h"
#include "app/core/router/route_pages.h"

namespace morvik {

Route::PageBuilder admissionDashboardPage(ProviderContainer& container) {
    return screenPage<AdmissionDashboardScreen>(container);
}

Route::PageBuilder admissionListPage(ProviderContainer& container) {
    return screenPage<AdmissionListScreen>(container);
}

Route::PageBuilder admissionFormPage(ProviderContainer& container) {
    return screenPage<AdmissionFormScreen>(container);
}

Route::PageBuilder admissionDetailsPage(ProviderContainer& container,
                                        std::function<Admission(const RouteState&)> admissionOf) {
    // The builder runs after this function has returned, so it owns the lookup, but it holds the
    // container by reference and the container must outlive it.
    return [&container, admissionOf = std::move(admissionOf)](const RouteState& state) -> QWidget* {
        return new AdmissionDetailsScreen(container, admissionOf(state));
    };
}

} // namespace morvik
