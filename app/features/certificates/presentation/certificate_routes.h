#pragma once

#include "app/core/router/route_tree.h"
#include "app/features/certificates/domain/certificate_request.h"

#include <functional>

namespace morvik {

class ProviderContainer;

// The pages of the certificates area, for the rows of its table. The form is of the type that `typeOf`
// finds in what the navigation carried along, the preview of the request `requestOf` finds there; each
// throws when there is none.
using CertificateTypeOf = std::function<CertificateType(const RouteState&)>;
using CertificateRequestOf = std::function<CertificateRequest(const RouteState&)>;

Route::PageBuilder certificatesDashboardPage(ProviderContainer& container);
Route::PageBuilder certificateGeneratorPage(ProviderContainer& container, CertificateTypeOf typeOf);
Route::PageBuilder certificatePreviewPage(ProviderContainer& container, CertificateRequestOf requestOf);

} // namespace morvik
