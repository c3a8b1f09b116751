#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The assistant's hub at "/dashboard/ai".
Route::PageBuilder aiDashboardPage(ProviderContainer& container);
Route::PageBuilder aiSettingsPage(ProviderContainer& container);
// The prompt library, at "prompts" and "templates" alike.
Route::PageBuilder aiPromptsPage(ProviderContainer& container);
Route::PageBuilder aiUsagePage(ProviderContainer& container);
Route::PageBuilder schoolGptPage(ProviderContainer& container);

} // namespace morvik
