/*
 * Makes the page builders for the certificate pages. The dashboard needs just the container; the
 * form and the preview also take an argument found in the navigation's state, so both go through
 * one template that runs the given finder when the page is built.
 */
#include "app/features/certificates/presentation/certificate_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/certificates/presentation/screens/certificate_generator_screen.h"
#include "app/features/certificates/presentation/screens/certificate_preview_screen.h"
#include "app/features/certificates/presentation/screens/certificates_dashboard_screen.h"

namespace morvik {

namespace {

// The builder keeps a reference to the container, which must outlive it, and its own copy of the
// finder. When the finder throws, the exception leaves the builder and no screen is returned.
template <class Screen, class ArgumentOf>
Route::PageBuilder certificateArgumentPage(ProviderContainer& container, ArgumentOf argumentOf) {
    return [&container, argumentOf = std::move(argumentOf)](const RouteState& state) -> QWidget* {
        return new Screen(container, argumentOf(state));
    };
}

} // namespace

Route::PageBuilder certificatesDashboardPage(ProviderContainer& container) {
    return screenPage<CertificatesDashboardScreen>(container);
}

Route::PageBuilder certificateGeneratorPage(ProviderContainer& container, CertificateTypeOf typeOf) {
    return certificateArgumentPage<CertificateGeneratorScreen>(container, std::move(typeOf));
}

Route::PageBuilder certificatePreviewPage(ProviderContainer& container, CertificateRequestOf requestOf) {
    return certificateArgumentPage<CertificatePreviewScreen>(container, std::move(requestOf));
}

} // namespace morvik
