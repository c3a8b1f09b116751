#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the communications screens, for the rows of the communications and notifications areas.
Route::PageBuilder communicationDashboardPage(ProviderContainer& container);
Route::PageBuilder unifiedInboxPage(ProviderContainer& container);
Route::PageBuilder notificationsPage(ProviderContainer& container);
Route::PageBuilder noticeBoardPage(ProviderContainer& container);
Route::PageBuilder circularWorkflowPage(ProviderContainer& container);

} // namespace morvik
