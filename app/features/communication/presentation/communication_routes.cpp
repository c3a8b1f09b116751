/*
 * Builds the pages of the communications area as functions that the router can call later with a
 * route state. A screen that needs only the container goes through screenPage, while the compose
 * and logs pages have their own lambdas because their constructors take more. Compose takes its
 * extra values from the location each time a page is built; logs takes them from arguments fixed
 * when its builder is made. Both lambdas keep a reference to the container, so it has to outlive
 * the builders.
 */
#include "app/features/communication/presentation/communication_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/communication/presentation/screens/circular_workflow_screen.h"
#include "app/features/communication/presentation/screens/communication_campaigns_screen.h"
#include "app/features/communication/presentation/screens/communication_analytics_screen.h"
#include "app/features/communication/presentation/screens/communication_dashboard_screen.h"
#include "app/features/communication/presentation/screens/communication_gateway_settings_screen.h"
#include "app/features/communication/presentation/screens/communication_logs_screen.h"
#include "app/features/communication/presentation/screens/communication_search_screen.h"
#include "app/features/communication/presentation/screens/compose_message_screen.h"
#include "app/features/communication/presentation/screens/notice_board_screen.h"
#include "app/features/communication/presentation/screens/notifications_screen.h"
#include "app/features/communication/presentation/screens/unified_inbox_screen.h"

#include <QtCore/QUrlQuery>

#include <optional>

namespace morvik {

Route::PageBuilder communicationDashboardPage(ProviderContainer& container) {
    return screenPage<CommunicationDashboardScreen>(container);
}

namespace {

// Keeps a missing parameter apart from an empty one: "?category=" gives an empty string, while a
// location without the name gives nullopt. Percent codes are decoded, so "?channel=a%26b" gives
// "a&b".
std::optional<QString> composeQueryText(const QUrlQuery& query, const QString& name) {
    if (!query.hasQueryItem(name)) return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

Route::PageBuilder unifiedInboxPage(ProviderContainer& container) {
    return screenPage<UnifiedInboxScreen>(container);
}

Route::PageBuilder notificationsPage(ProviderContainer& container) {
    return screenPage<NotificationsScreen>(container);
}

Route::PageBuilder noticeBoardPage(ProviderContainer& container) {
    return screenPage<NoticeBoardScreen>(container);
}

Route::PageBuilder circularWorkflowPage(ProviderContainer& container) {
    return screenPage<CircularWorkflowScreen>(container);
}

Route::PageBuilder composeMessagePage(ProviderContainer& container) {
    // The query is parsed inside the lambda, not outside it, so one builder serves every location
    // of the route.
    return [&container](const RouteState& state) -> QWidget* {
        const QUrlQuery query(state.uri);
        return new ComposeMessageScreen(container, composeQueryText(query, QStringLiteral("channel")),
                                        composeQueryText(query, QStringLiteral("category")));
    };
}

Route::PageBuilder communicationGatewaySettingsPage(ProviderContainer& container) {
    return screenPage<CommunicationGatewaySettingsScreen>(container);
}

Route::PageBuilder communicationLogsPage(ProviderContainer& container, const QString& title, bool queueSectionOpen) {
    // The title is copied because the builder runs after this call has returned, when the caller's
    // string may be gone.
    return [&container, title, queueSectionOpen](const RouteState&) -> QWidget* {
        return new CommunicationLogsScreen(container, title, queueSectionOpen);
    };
}

Route::PageBuilder communicationCampaignsPage(ProviderContainer& container) {
    return screenPage<CommunicationCampaignsScreen>(container);
}

Route::PageBuilder communicationAnalyticsPage(ProviderContainer& container) {
    return screenPage<CommunicationAnalyticsScreen>(container);
}

Route::PageBuilder communicationSearchPage(ProviderContainer& container) {
    return screenPage<CommunicationSearchScreen>(container);
}

} // namespace morvik
