/*
 * Turns each fee screen into a page builder for the router. Screens that need the container alone
 * go through screenPage, while the others use a lambda that adds a receipt, a filter or an id from
 * the route's path. The lambdas keep the container by reference, so it has to outlive the routes
 * made here.
 */
#include "app/features/fees/presentation/fee_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/fees/presentation/fee_collection_workflow_screen.h"
#include "app/features/fees/presentation/fee_collection_screen.h"
#include "app/features/fees/presentation/student_fee_ledger_screen.h"
#include "app/features/fees/presentation/student_fees_list_screen.h"
#include "app/features/fees/presentation/fee_dashboard_screen.h"
#include "app/features/fees/presentation/fee_reports_screen.h"
#include "app/features/fees/presentation/fee_structure_list_screen.h"
#include "app/features/fees/presentation/fee_receipt_screen.h"

namespace morvik {

Route::PageBuilder feeReceiptPage(ProviderContainer& container,
                                  std::function<FeeReceiptExtra(const RouteState&)> receiptOf) {
    // receiptOf is moved into the builder because the page is made later, at navigation, when this
    // call has already returned.
    return [&container, receiptOf = std::move(receiptOf)](const RouteState& state) -> QWidget* {
        // When receiptOf throws, the exception leaves the builder and no page is made.
        return new FeeReceiptScreen(container, receiptOf(state));
    };
}

Route::PageBuilder feeDashboardPage(ProviderContainer& container) {
    return screenPage<FeeDashboardScreen>(container);
}

Route::PageBuilder feeStructureListPage(ProviderContainer& container) {
    return screenPage<FeeStructureListScreen>(container);
}

Route::PageBuilder feeReportsPage(ProviderContainer& container) {
    return screenPage<FeeReportsScreen>(container);
}

Route::PageBuilder feeCollectionWorkflowPage(ProviderContainer& container) {
    return screenPage<FeeCollectionWorkflowScreen>(container);
}

Route::PageBuilder studentFeesListPage(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* {
        return new StudentFeesListScreen(container, QStringLiteral("All"));
    };
}

Route::PageBuilder studentFeeLedgerPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        // The key has to be spelled like the path's ":studentId" segment, or the lookup finds
        // nothing.
        return new StudentFeeLedgerScreen(container, state.pathParameters.value(QStringLiteral("studentId")));
    };
}

Route::PageBuilder feeCollectionPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        // Takes a ledger's id where the page above takes a student's, so the two path values are
        // not interchangeable.
        return new FeeCollectionScreen(container, state.pathParameters.value(QStringLiteral("ledgerId")));
    };
}

} // namespace morvik
