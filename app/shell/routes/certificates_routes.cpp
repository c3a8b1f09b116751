/*
 * Builds the certificates branch and supplies the two readers that turn a navigation's extra
 * object into what the generator and preview pages need.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/certificates/presentation/certificate_routes.h"
#include "app/features/certificates/presentation/widgets/certificate_students.h"
#include "app/shell/routes/route_arguments.h"

namespace morvik {

Route certificatesArea(ProviderContainer& container) {
    const auto typeOf = [](const RouteState& state) {
        return requiredExtra<CertificateType>(state, "a CertificateType");
    };
    // The form hands a filled request along; a recorded transfer hands its offer, filled here.
    const auto requestOf = [&container](const RouteState& state) {
        // The pointer form of any_cast gives null on another type instead of throwing, so anything
        // but an offer falls through to the line that requires a CertificateRequest. The container
        // is captured by reference and used each time an offer is filled.
        if (const auto* offer = std::any_cast<TransferCertificateOffer>(&state.extra))
            return transferCertificateRequest(container, *offer);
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
