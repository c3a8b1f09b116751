/*
 * Builds the financials branch from the pages of four features: fees, accounting, reports and
 * salary. The children hang directly under "/dashboard/financials", whichever feature they come
 * from, and only the area itself has a name. The ledger, collection and salary history pages have
 * an id in their path, while the receipt takes its values from the navigation's extra object.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/fees/presentation/fee_routes.h"
#include "app/features/accounting/presentation/accounting_routes.h"
#include "app/features/reports/presentation/reports_routes.h"
#include "app/features/salary/presentation/salary_routes.h"
#include "app/shell/routes/fee_receipt_extra.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

// Related rows reuse one builder with a different last argument: the cash and bank books, expenses
// (true) and income (false), and the three financial statements, whose argument repeats the row's
// pattern. Renaming such a pattern does not change the argument, which is a separate literal. The
// receipt's reader captures nothing and needs the state of a navigation, so a missing or malformed
// map raises its error when the page is opened, not while the tree is built.
Route financialsArea(ProviderContainer& container) {
    return {
        .pattern = "/dashboard/financials",
        .name = "financials",
        .page = feeDashboardPage(container),
        .children = {
            {.pattern = "ledgers", .page = studentFeesListPage(container)},
            {.pattern = "ledger/:studentId", .page = studentFeeLedgerPage(container)},
            {.pattern = "collection/:ledgerId", .page = feeCollectionPage(container)},
            {.pattern = "collection-workflow", .page = feeCollectionWorkflowPage(container)},
            {.pattern = "accounting", .page = accountingHubPage(container)},
            {.pattern = "accounting-legacy", .page = singleEntryBookPage(container)},
            {.pattern = "coa", .page = chartOfAccountsPage(container)},
            {.pattern = "journals", .page = journalEntriesPage(container)},
            {.pattern = "cash-book", .page = cashBankBookPage(container, QStringLiteral("cash"))},
            {.pattern = "bank-book", .page = cashBankBookPage(container, QStringLiteral("bank"))},
            {.pattern = "expenses", .page = expenseIncomePage(container, true)},
            {.pattern = "income", .page = expenseIncomePage(container, false)},
            {.pattern = "trial-balance", .page = financialStatementsPage(container, QStringLiteral("trial-balance"))},
            {.pattern = "statements", .page = financialStatementsPage(container, QStringLiteral("statements"))},
            {.pattern = "ledgers-gl", .page = financialStatementsPage(container, QStringLiteral("ledgers-gl"))},
            {.pattern = "reports", .page = feeReportsPage(container)},
            {.pattern = "analytics", .page = reportsDashboardPage(container)},
            {.pattern = "structures", .page = feeStructureListPage(container)},
            {.pattern = "receipt",
             .page =
                 feeReceiptPage(container, [](const RouteState& state) { return feeReceiptExtraFrom(state.extra); })},
            {.pattern = "salary", .page = salaryDashboardPage(container)},
            {.pattern = "salary-history/:employeeId", .page = salaryHistoryPage(container)},
        }};
}

} // namespace morvik
