/*
 * Supplies the router with page builders for the assistant's screens. A call here creates no
 * screen: it returns a builder, and the screen comes into being when that builder is run for a
 * location. All but the generator's go through the shared screenPage template, since their screens
 * need nothing from the location.
 */
#include "app/features/ai/presentation/ai_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/ai/presentation/screens/ai_analytics_screen.h"
#include "app/features/ai/presentation/screens/ai_chat_screen.h"
#include "app/features/ai/presentation/screens/ai_dashboard_screen.h"
#include "app/features/ai/presentation/screens/ai_decision_support_screen.h"
#include "app/features/ai/presentation/screens/ai_generator_screen.h"
#include "app/features/ai/presentation/screens/ai_prompts_screen.h"
#include "app/features/ai/presentation/screens/ai_settings_screen.h"
#include "app/features/ai/presentation/screens/ai_usage_screen.h"
#include "app/features/ai/presentation/screens/school_gpt_screen.h"

namespace morvik {

Route::PageBuilder aiDashboardPage(ProviderContainer& container) {
    return screenPage<AiDashboardScreen>(container);
}

Route::PageBuilder aiSettingsPage(ProviderContainer& container) {
    return screenPage<AiSettingsScreen>(container);
}

Route::PageBuilder aiPromptsPage(ProviderContainer& container) {
    return screenPage<AiPromptsScreen>(container);
}

Route::PageBuilder aiUsagePage(ProviderContainer& container) {
    return screenPage<AiUsageScreen>(container);
}

Route::PageBuilder schoolGptPage(ProviderContainer& container) {
    return screenPage<SchoolGptScreen>(container);
}

// Written out by hand because the screen needs a value from the location. `contentType` is called
// anew for each page built, so "?type=Homework" and "?type=Exam" can open the same screen on
// different kinds. It must hold a callable: an empty std::function throws when the page is built,
// not when the route is registered.
Route::PageBuilder aiGeneratorPage(ProviderContainer& container,
                                   std::function<QString(const RouteState&)> contentType) {
    // The container is held by reference and must outlive the builder, while `contentType` is
    // moved in and owned by it.
    return [&container, contentType = std::move(contentType)](const RouteState& state) -> QWidget* {
        return new AiGeneratorScreen(container, contentType(state));
    };
}

Route::PageBuilder aiChatPage(ProviderContainer& container) {
    return screenPage<AiChatScreen>(container);
}

Route::PageBuilder aiDecisionSupportPage(ProviderContainer& container) {
    return screenPage<AiDecisionSupportScreen>(container);
}

Route::PageBuilder aiAnalyticsPage(ProviderContainer& container) {
    return screenPage<AiAnalyticsScreen>(container);
}

} // namespace morvik
