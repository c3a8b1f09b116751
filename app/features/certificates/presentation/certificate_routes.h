#pragma once

#include "app/core/router/route_tree.h"
#include "app/features/certificates/domain/certificate_type.h"

#include <functional>

namespace morvik {

class ProviderContainer;

// The pages of the certificates area, for the rows of its table. The form and the preview are of the
// type that `typeOf` finds in what the navigation carried along; it throws when there is none.
using CertificateTypeOf = std::function<CertificateType(const RouteState&)>;

Route::PageBuilder certificatesDashboardPage(ProviderContainer& container);
Route::PageBuilder certificateGeneratorPage(ProviderContainer& container, CertificateTypeOf typeOf);
Route::PageBuilder certificatePreviewPage(ProviderContainer& container, CertificateTypeOf typeOf);

} // namespace morvik
