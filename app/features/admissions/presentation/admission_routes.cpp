#include "app/features/admissions/presentation/admission_routes.h"

#include "app/features/admissions/presentation/screens/admission_dashboard_screen.h"
#include "app/features/admissions/presentation/screens/admission_details_screen.h"
#include "app/features/admissions/presentation/screens/admission_form_screen.h"
#include "app/features/admissions/presentation/screens/admission_list_screen.h"

namespace morvik {

namespace {

template <class Screen> Route::PageBuilder admissionPage(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* { return new Screen(container); };
}

} // namespace

Route::PageBuilder admissionDashboardPage(ProviderContainer& container) {
    return admissionPage<AdmissionDashboardScreen>(container);
}

Route::PageBuilder admissionListPage(ProviderContainer& container) {
    return admissionPage<AdmissionListScreen>(container);
}

Route::PageBuilder admissionFormPage(ProviderContainer& container) {
    return admissionPage<AdmissionFormScreen>(container);
}

Route::PageBuilder admissionDetailsPage(ProviderContainer& container,
                                        std::function<Admission(const RouteState&)> admissionOf) {
    return [&container, admissionOf = std::move(admissionOf)](const RouteState& state) -> QWidget* {
        return new AdmissionDetailsScreen(container, admissionOf(state));
    };
}

} // namespace morvik
