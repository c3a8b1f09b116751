#include "app/features/certificates/presentation/certificate_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/certificates/presentation/screens/certificate_generator_screen.h"
#include "app/features/certificates/presentation/screens/certificate_preview_screen.h"
#include "app/features/certificates/presentation/screens/certificates_dashboard_screen.h"

namespace morvik {

namespace {

template <class Screen> Route::PageBuilder certificateTypePage(ProviderContainer& container, CertificateTypeOf typeOf) {
    return [&container, typeOf = std::move(typeOf)](const RouteState& state) -> QWidget* {
        return new Screen(container, typeOf(state));
    };
}

} // namespace

Route::PageBuilder certificatesDashboardPage(ProviderContainer& container) {
    return screenPage<CertificatesDashboardScreen>(container);
}

Route::PageBuilder certificateGeneratorPage(ProviderContainer& container, CertificateTypeOf typeOf) {
    return certificateTypePage<CertificateGeneratorScreen>(container, std::move(typeOf));
}

Route::PageBuilder certificatePreviewPage(ProviderContainer& container, CertificateTypeOf typeOf) {
    return certificateTypePage<CertificatePreviewScreen>(container, std::move(typeOf));
}

} // namespace morvik
