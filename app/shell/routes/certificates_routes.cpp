#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route certificatesArea(ProviderContainer&) {
    return {.pattern = "/dashboard/certificates",
            .name = "certificates-dashboard",
            .page = placeholderScreen("CertificatesDashboardScreen"),
            .children = {
                {.pattern = "generate",
                 .page = placeholderScreen("CertificateGeneratorScreen", {requiredExtraArgument("a CertificateType")})},
                {.pattern = "preview",
                 .page = placeholderScreen("CertificatePreviewScreen", {requiredExtraArgument("a CertificateType")})},
            }};
}

} // namespace morvik
