#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the payment screens, for the rows of the payments area.
Route::PageBuilder paymentDashboardPage(ProviderContainer& container);
// The collection form, in offline mode when the location's `offline` parameter is "1".
Route::PageBuilder paymentCollectPage(ProviderContainer& container);
Route::PageBuilder paymentHistoryPage(ProviderContainer& container);
Route::PageBuilder paymentGatewaySettingsPage(ProviderContainer& container);

} // namespace morvik
