/*
 * Declares the page builders of the support screens, so that route tables can use them without
 * including the screen classes.
 */
#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

Route::PageBuilder supportDashboardPage(ProviderContainer& container);
Route::PageBuilder ticketListPage(ProviderContainer& container);
Route::PageBuilder faqListPage(ProviderContainer& container);

} // namespace morvik
