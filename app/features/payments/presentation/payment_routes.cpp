/*
 * Supplies the page builders for the payment routes. Three of them just build their screen through
 * screenPage, while the collection page first reads its mode from the location.
 */
#include "app/features/payments/presentation/payment_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/payments/presentation/payment_collect_screen.h"
#include "app/features/payments/presentation/payment_dashboard_screen.h"
#include "app/features/payments/presentation/payment_gateway_settings_screen.h"
#include "app/features/payments/presentation/payment_history_screen.h"

#include <QtCore/QUrlQuery>

namespace morvik {

Route::PageBuilder paymentDashboardPage(ProviderContainer& container) {
    return screenPage<PaymentDashboardScreen>(container);
}

Route::PageBuilder paymentCollectPage(ProviderContainer& container) {
    // The query is read when the page is built, so each location decides for itself. Only the
    // exact value "1" turns offline mode on: "?offline=1" does, "?offline=true" and a missing
    // parameter do not. The container is held by reference and must outlive the builder.
    return [&container](const RouteState& state) -> QWidget* {
        const QUrlQuery query(state.uri);
        const bool offline = query.hasQueryItem(QStringLiteral("offline")) &&
                             query.queryItemValue(QStringLiteral("offline")) == QStringLiteral("1");
        return new PaymentCollectScreen(container, offline);
    };
}

Route::PageBuilder paymentHistoryPage(ProviderContainer& container) {
    return screenPage<PaymentHistoryScreen>(container);
}

Route::PageBuilder paymentGatewaySettingsPage(ProviderContainer& container) {
    return screenPage<PaymentGatewaySettingsScreen>(container);
}

} // namespace morvik
