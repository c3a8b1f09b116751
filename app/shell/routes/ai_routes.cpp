/*
 * Lists the AI assistant's pages as one flat level of rows below its dashboard. The search and
 * reports rows lead to placeholder screens, the others to page builders from the AI feature. No
 * row has a parameter in its path; the generator alone is given a choice, through the query.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/ai/presentation/ai_routes.h"
#include "app/shell/routes/route_arguments.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

// "prompts" and "templates" open the same page. The generator gets a function that reads "type"
// from the query with "Lesson" as the fallback, so .../generator?type=Quiz asks for "Quiz" and a
// bare .../generator for "Lesson".
Route aiArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/ai",
            .name = "ai_assistant",
            .page = aiDashboardPage(container),
            .children = {
                {.pattern = "chat", .page = aiChatPage(container)},
                {.pattern = "school-gpt", .page = schoolGptPage(container)},
                {.pattern = "search", .page = placeholderScreen("AiNlSearchScreen")},
                {.pattern = "settings", .page = aiSettingsPage(container)},
                {.pattern = "prompts", .page = aiPromptsPage(container)},
                {.pattern = "usage", .page = aiUsagePage(container)},
                {.pattern = "templates", .page = aiPromptsPage(container)},
                {.pattern = "generator",
                 .page = aiGeneratorPage(container,
                                         [](const RouteState& state) { return queryTextOr(state, "type", "Lesson"); })},
                {.pattern = "reports", .page = placeholderScreen("AiReportsScreen")},
                {.pattern = "analytics", .page = aiAnalyticsPage(container)},
                {.pattern = "decision-support", .page = aiDecisionSupportPage(container)},
            }};
}

} // namespace morvik
