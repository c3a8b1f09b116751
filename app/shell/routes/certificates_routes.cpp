#include "app/shell/routes/dashboard_areas.h"

#include "app/features/certificates/presentation/certificate_routes.h"
#include "app/shell/routes/route_arguments.h"

namespace morvik {

Route certificatesArea(ProviderContainer& container) {
    const auto typeOf = [](const RouteState& state) {
        return requiredExtra<CertificateType>(state, "a CertificateType");
    };
    const auto requestOf = [](const RouteState& state) {
        return requiredExtra<CertificateRequest>(state, "a CertificateRequest");
    };
    return {.pattern = "/dashboard/certificates",
            .name = "certificates-dashboard",
            .page = certificatesDashboardPage(container),
            .children = {
                {.pattern = "generate", .page = certificateGeneratorPage(container, typeOf)},
                {.pattern = "preview", .page = certificatePreviewPage(container, requestOf)},
            }};
}

} // namespace morvik
