#pragma once

#include "app/core/router/route_tree.h"

#include <functional>

namespace morvik {

class ProviderContainer;

// The assistant's hub at "/dashboard/ai".
Route::PageBuilder aiDashboardPage(ProviderContainer& container);
Route::PageBuilder aiSettingsPage(ProviderContainer& container);
// The prompt library, at "prompts" and "templates" alike.
Route::PageBuilder aiPromptsPage(ProviderContainer& container);
Route::PageBuilder aiUsagePage(ProviderContainer& container);
Route::PageBuilder schoolGptPage(ProviderContainer& container);
// The content generator on the kind that `contentType` reads from the location.
Route::PageBuilder aiGeneratorPage(ProviderContainer& container, std::function<QString(const RouteState&)> contentType);
Route::PageBuilder aiChatPage(ProviderContainer& container);

// Decision support and the predictions over the school's executive figures.
Route::PageBuilder aiDecisionSupportPage(ProviderContainer& container);
Route::PageBuilder aiAnalyticsPage(ProviderContainer& container);

} // namespace morvik
