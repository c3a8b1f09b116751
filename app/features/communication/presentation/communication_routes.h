#pragma once

#include "app/core/router/route_tree.h"

#include <QtCore/QString>

namespace morvik {

class ProviderContainer;

// The pages of the communications screens, for the rows of the communications and notifications areas.
Route::PageBuilder communicationDashboardPage(ProviderContainer& container);
Route::PageBuilder unifiedInboxPage(ProviderContainer& container);
Route::PageBuilder notificationsPage(ProviderContainer& container);
Route::PageBuilder noticeBoardPage(ProviderContainer& container);
Route::PageBuilder circularWorkflowPage(ProviderContainer& container);
// The compose screen with the location's "channel" and "category" (each none when absent).
Route::PageBuilder composeMessagePage(ProviderContainer& container);
Route::PageBuilder communicationGatewaySettingsPage(ProviderContainer& container);
// The logs screen with the row's title and whether its queue section starts open.
Route::PageBuilder communicationLogsPage(ProviderContainer& container, const QString& title, bool queueSectionOpen);
Route::PageBuilder communicationCampaignsPage(ProviderContainer& container);
Route::PageBuilder communicationAnalyticsPage(ProviderContainer& container);
Route::PageBuilder communicationSearchPage(ProviderContainer& container);

} // namespace morvik
