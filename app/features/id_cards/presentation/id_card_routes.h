#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the identity cards area, for the rows of its table.
Route::PageBuilder idCardDashboardPage(ProviderContainer& container);
Route::PageBuilder idCardGeneratorPage(ProviderContainer& container);
Route::PageBuilder idCardPreviewPage(ProviderContainer& container);
Route::PageBuilder qrVerificationPage(ProviderContainer& container);

} // namespace morvik
