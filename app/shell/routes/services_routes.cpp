/*
 * Builds the route trees of the service areas, from communications to the AI assistant, entirely
 * out of placeholder screens. Each function returns one tree: an absolute path at its root and
 * child patterns relative to it. A placeholder gets a screen name and, where the screen takes
 * input, a list of arguments saying whether each value is fixed or comes from the path, the query
 * or the navigation's extra object. No page here reads the container, which is why the functions
 * leave that parameter unnamed.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

// Each child here has a name of its own, prefixed with "communications-". The paths "logs" and
// "delivery" share CommunicationLogsScreen and differ only in their fixed arguments: "logs" passes
// the title "Communication Logs" with queueSectionOpen false, "delivery" passes "Delivery Logs"
// with it true. Renaming that screen therefore means changing both entries. "compose" takes its
// channel and category from the query, so they are not part of its path.
Route communicationsArea(ProviderContainer&) {
    return {
        .pattern = "/dashboard/communications",
        .name = "communications",
        .page = placeholderScreen("CommunicationDashboardScreen"),
        .children = {
            {.pattern = "notices", .name = "communications-notices", .page = placeholderScreen("NoticeBoardScreen")},
            {.pattern = "inbox", .name = "communications-inbox", .page = placeholderScreen("UnifiedInboxScreen")},
            {.pattern = "circulars",
             .name = "communications-circulars",
             .page = placeholderScreen("CircularWorkflowScreen")},
            {.pattern = "compose",
             .name = "communications-compose",
             .page = placeholderScreen("ComposeMessageScreen", {queryArgument("channel"), queryArgument("category")})},
            {.pattern = "gateway",
             .name = "communications-gateway",
             .page = placeholderScreen("CommunicationGatewaySettingsScreen")},
            {.pattern = "logs",
             .name = "communications-logs",
             .page = placeholderScreen("CommunicationLogsScreen", {fixedArgument("title", "Communication Logs"),
                                                                   fixedArgument("queueSectionOpen", false)})},
            {.pattern = "delivery",
             .name = "communications-delivery",
             .page = placeholderScreen("CommunicationLogsScreen", {fixedArgument("title", "Delivery Logs"),
                                                                   fixedArgument("queueSectionOpen", true)})},
            {.pattern = "search",
             .name = "communications-search",
             .page = placeholderScreen("CommunicationSearchScreen")},
            {.pattern = "analytics",
             .name = "communications-analytics",
             .page = placeholderScreen("CommunicationAnalyticsScreen")},
            {.pattern = "campaigns",
             .name = "communications-campaigns",
             .page = placeholderScreen("CommunicationCampaignsScreen")},
        }};
}

// The room is a path segment: /dashboard/chat/42 names ChatRoomScreen with roomId 42. The key
// given to pathArgument has to match the name after the colon in the pattern.
Route chatArea(ProviderContainer&) {
    return {.pattern = "/dashboard/chat",
            .name = "chat",
            .page = placeholderScreen("ChatListScreen"),
            .children = {
                {.pattern = ":roomId",
                 .name = "chat-room",
                 .page = placeholderScreen("ChatRoomScreen", {pathArgument("roomId")})},
            }};
}

// ":id" stands last because it would also fit the words "list" and "audit"; a new fixed child
// belongs above it. The list takes its category from the query, while the details take their id
// from the path.
Route reportsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/reports",
            .name = "reports",
            .page = placeholderScreen("ReportsDashboardScreen"),
            .children = {
                {.pattern = "list", .page = placeholderScreen("ReportListScreen", {queryArgument("category")})},
                {.pattern = "audit", .page = placeholderScreen("AuditLogsScreen")},
                {.pattern = ":id", .page = placeholderScreen("ReportDetailsScreen", {pathArgument("id")})},
            }};
}

// A lone page without children or arguments; its route name is "analytics" although the screen is
// called ExecutiveDashboardHubScreen.
Route analyticsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/analytics",
            .name = "analytics",
            .page = placeholderScreen("ExecutiveDashboardHubScreen")};
}

// The list's favoritesOnly argument is tied to the query key "favorites" and the value "true", so
// the screen's argument and the query key have different names. The preview pattern spans two
// segments, as in /dashboard/documents/preview/7, which keeps document ids apart from the fixed
// words "list" and "upload".
Route documentsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/documents",
            .name = "documents",
            .page = placeholderScreen("DocumentsDashboardScreen"),
            .children = {
                {.pattern = "list",
                 .page = placeholderScreen(
                     "DocumentListScreen",
                     {queryArgument("category"), queryFlagArgument("favoritesOnly", "favorites", "true")})},
                {.pattern = "upload",
                 .page = placeholderScreen("DocumentUploadScreen", {queryArgument("category"), queryArgument("kind"),
                                                                    queryArgument("ownerId")})},
                {.pattern = "preview/:id", .page = placeholderScreen("DocumentPreviewScreen", {pathArgument("id")})},
            }};
}

// None of these screens declares an argument, so the preview's path carries no card id.
Route idCardsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/id-cards",
            .name = "id-cards-dashboard",
            .page = placeholderScreen("IdCardDashboardScreen"),
            .children = {
                {.pattern = "generate", .page = placeholderScreen("IdCardGeneratorScreen")},
                {.pattern = "preview", .page = placeholderScreen("IdCardPreviewScreen")},
                {.pattern = "verify", .page = placeholderScreen("QrVerificationScreen")},
            }};
}

// Both children declare a required extra, a CertificateType, which travels with the navigation and
// not in the path or query. The path alone therefore does not say which certificate is meant.
Route certificatesArea(ProviderContainer&) {
    return {.pattern = "/dashboard/certificates",
            .name = "certificates-dashboard",
            .page = placeholderScreen("CertificatesDashboardScreen"),
            .children = {
                {.pattern = "generate",
                 .page = placeholderScreen("CertificateGeneratorScreen", {requiredExtraArgument("a CertificateType")})},
                {.pattern = "preview",
                 .page = placeholderScreen("CertificatePreviewScreen", {requiredExtraArgument("a CertificateType")})},
            }};
}

// The route name is "ai_assistant", with an underscore, while the path segment is "ai". "prompts"
// and "templates" are two paths to the same AiPromptsScreen, with no argument to tell them apart.
// The generator's type comes from the query and falls back to "Lesson", so /dashboard/ai/generator
// needs no query.
Route aiArea(ProviderContainer&) {
    return {.pattern = "/dashboard/ai",
            .name = "ai_assistant",
            .page = placeholderScreen("AiDashboardScreen"),
            .children = {
                {.pattern = "chat", .page = placeholderScreen("AiChatScreen")},
                {.pattern = "school-gpt", .page = placeholderScreen("SchoolGptScreen")},
                {.pattern = "search", .page = placeholderScreen("AiNlSearchScreen")},
                {.pattern = "settings", .page = placeholderScreen("AiSettingsScreen")},
                {.pattern = "prompts", .page = placeholderScreen("AiPromptsScreen")},
                {.pattern = "usage", .page = placeholderScreen("AiUsageScreen")},
                {.pattern = "templates", .page = placeholderScreen("AiPromptsScreen")},
                {.pattern = "generator",
                 .page = placeholderScreen("AiGeneratorScreen", {queryArgumentOr("type", "Lesson")})},
                {.pattern = "reports", .page = placeholderScreen("AiReportsScreen")},
                {.pattern = "analytics", .page = placeholderScreen("AiAnalyticsScreen")},
                {.pattern = "decision-support", .page = placeholderScreen("AiDecisionSupportScreen")},
            }};
}

} // namespace morvik
