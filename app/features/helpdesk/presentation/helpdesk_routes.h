/*
 * Offers one page builder per helpdesk screen, so that route code can name the pages without
 * including the screens' own headers.
 */
#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

Route::PageBuilder helpdeskDashboardPage(ProviderContainer& container);
Route::PageBuilder complaintRegisterPage(ProviderContainer& container);
Route::PageBuilder suggestionBoxPage(ProviderContainer& container);
Route::PageBuilder serviceRequestsPage(ProviderContainer& container);
Route::PageBuilder helpdeskReportsPage(ProviderContainer& container);

} // namespace morvik
