#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the reports area: the dashboard (also the financials' analytics), the stored reports'
// list (query "category", kept exactly as given), the audit log and the page of the path's ":id".
Route::PageBuilder reportsDashboardPage(ProviderContainer& container);
Route::PageBuilder reportListPage(ProviderContainer& container);
Route::PageBuilder auditLogsPage(ProviderContainer& container);
Route::PageBuilder reportDetailsPage(ProviderContainer& container);

} // namespace morvik
