/*
 * Makes the page builders for the reports area's routes. Pages that need nothing from the route go
 * through the shared screenPage helper; the list and the details page have builders of their own
 * because each takes a value out of the route state.
 */
#include "app/features/reports/presentation/reports_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/reports/presentation/screens/audit_logs_screen.h"
#include "app/features/reports/presentation/screens/report_details_screen.h"
#include "app/features/reports/presentation/screens/report_list_screen.h"
#include "app/features/reports/presentation/screens/reports_dashboard_screen.h"

#include <QtCore/QUrlQuery>

namespace morvik {

Route::PageBuilder reportsDashboardPage(ProviderContainer& container) {
    return screenPage<ReportsDashboardScreen>(container);
}

Route::PageBuilder reportListPage(ProviderContainer& container) {
    // The container is captured by reference and must outlive the builder.
    return [&container](const RouteState& state) -> QWidget* {
        const QUrlQuery query(state.uri);
        std::optional<QString> category;
        // The key is tested before its value is taken: "?category=" gives an empty category to
        // match, while a missing key gives no filter.
        if (query.hasQueryItem(QStringLiteral("category")))
            category = query.queryItemValue(QStringLiteral("category"), QUrl::FullyDecoded);
        return new ReportListScreen(container, std::move(category));
    };
}

Route::PageBuilder auditLogsPage(ProviderContainer& container) {
    return screenPage<AuditLogsScreen>(container);
}

Route::PageBuilder reportDetailsPage(ProviderContainer&) {
    return [](const RouteState& state) -> QWidget* {
        return new ReportDetailsScreen(state.pathParameters.value(QStringLiteral("id")));
    };
}

} // namespace morvik
