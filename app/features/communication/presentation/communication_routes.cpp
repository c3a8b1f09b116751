#include "app/features/communication/presentation/communication_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/communication/presentation/screens/circular_workflow_screen.h"
#include "app/features/communication/presentation/screens/communication_dashboard_screen.h"
#include "app/features/communication/presentation/screens/notice_board_screen.h"
#include "app/features/communication/presentation/screens/notifications_screen.h"
#include "app/features/communication/presentation/screens/unified_inbox_screen.h"

namespace morvik {

Route::PageBuilder communicationDashboardPage(ProviderContainer& container) {
    return screenPage<CommunicationDashboardScreen>(container);
}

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

} // namespace morvik
