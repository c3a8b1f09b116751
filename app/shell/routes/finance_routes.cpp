/*
 * Builds the payments, HR and financials branches. Payments and HR consist wholly of placeholder
 * pages, each identified by a screen name and, where needed, a list of arguments; financials mixes
 * such pages with four from the fees feature: the dashboard, reports, structures and receipt.
 * Arguments come from three places: a fixed value written here, a segment of the path, or the
 * query.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/fees/presentation/fee_routes.h"
#include "app/shell/routes/fee_receipt_extra.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

// The parameter is unnamed because no page here reads the container; the signature still has to
// match the declaration in dashboard_areas.h. The collect page ties its "offlineMode" argument to
// the query key "offline" and the value "1", as in "/dashboard/payments/collect?offline=1".
Route paymentsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/payments",
            .name = "payments",
            .page = placeholderScreen("PaymentDashboardScreen"),
            .children = {
                {.pattern = "collect",
                 .page = placeholderScreen("PaymentCollectScreen", {queryFlagArgument("offlineMode", "offline", "1")})},
                {.pattern = "settings", .page = placeholderScreen("PaymentGatewaySettingsScreen")},
                {.pattern = "history", .page = placeholderScreen("PaymentHistoryScreen")},
            }};
}

// Like payments, this area uses no providers. The screen names are plain string literals, so the
// compiler cannot catch a misspelt one.
Route hrArea(ProviderContainer&) {
    return {.pattern = "/dashboard/hr",
            .name = "hr",
            .page = placeholderScreen("HrDashboardScreen"),
            .children = {
                {.pattern = "employees", .page = placeholderScreen("HrEmployeesScreen")},
                {.pattern = "masters", .page = placeholderScreen("HrMastersScreen")},
                {.pattern = "leave", .page = placeholderScreen("HrLeaveScreen")},
                {.pattern = "payroll", .page = placeholderScreen("HrPayrollScreen")},
                {.pattern = "crm", .page = placeholderScreen("HrCrmScreen")},
                {.pattern = "performance", .page = placeholderScreen("HrPerformanceScreen")},
                {.pattern = "documents", .page = placeholderScreen("HrDocumentsScreen")},
                {.pattern = "reports", .page = placeholderScreen("HrReportsScreen")},
            }};
}

// Several rows share a screen and differ only in a fixed argument: "cash-book" and "bank-book"
// open CashBankBookScreen with "cash" or "bank", "expenses" and "income" open ExpenseIncomeScreen
// with true or false, and three rows open FinancialStatementsScreen with their own pattern as the
// view. The name given to pathArgument repeats the one after the colon in the pattern, so the two
// have to be changed together.
Route financialsArea(ProviderContainer& container) {
    // The receipt has no id in its path: its values come only from the navigation's extra object,
    // so opening the address alone makes feeReceiptExtraFrom throw.
    return {
        .pattern = "/dashboard/financials",
        .name = "financials",
        .page = feeDashboardPage(container),
        .children = {
            {.pattern = "ledgers",
             .page = placeholderScreen("StudentFeesListScreen", {fixedArgument("filter", "All")})},
            {.pattern = "ledger/:studentId",
             .page = placeholderScreen("StudentFeeLedgerScreen", {pathArgument("studentId")})},
            {.pattern = "collection/:ledgerId",
             .page = placeholderScreen("FeeCollectionScreen", {pathArgument("ledgerId")})},
            {.pattern = "collection-workflow", .page = placeholderScreen("FeeCollectionWorkflowScreen")},
            {.pattern = "accounting", .page = placeholderScreen("AccountingHubScreen")},
            {.pattern = "accounting-legacy", .page = placeholderScreen("AccountingDashboardScreen")},
            {.pattern = "coa", .page = placeholderScreen("ChartOfAccountsScreen")},
            {.pattern = "journals", .page = placeholderScreen("JournalEntriesScreen")},
            {.pattern = "cash-book", .page = placeholderScreen("CashBankBookScreen", {fixedArgument("book", "cash")})},
            {.pattern = "bank-book", .page = placeholderScreen("CashBankBookScreen", {fixedArgument("book", "bank")})},
            {.pattern = "expenses",
             .page = placeholderScreen("ExpenseIncomeScreen", {fixedArgument("expenseMode", true)})},
            {.pattern = "income",
             .page = placeholderScreen("ExpenseIncomeScreen", {fixedArgument("expenseMode", false)})},
            {.pattern = "trial-balance",
             .page = placeholderScreen("FinancialStatementsScreen", {fixedArgument("view", "trial-balance")})},
            {.pattern = "statements",
             .page = placeholderScreen("FinancialStatementsScreen", {fixedArgument("view", "statements")})},
            {.pattern = "ledgers-gl",
             .page = placeholderScreen("FinancialStatementsScreen", {fixedArgument("view", "ledgers-gl")})},
            {.pattern = "reports", .page = feeReportsPage(container)},
            {.pattern = "analytics", .page = placeholderScreen("ReportsDashboardScreen")},
            {.pattern = "structures", .page = feeStructureListPage(container)},
            {.pattern = "receipt",
             .page = feeReceiptPage(container,
                                    [](const RouteState& state) { return feeReceiptExtraFrom(state.extra); })},
            {.pattern = "salary", .page = placeholderScreen("SalaryDashboardScreen")},
            {.pattern = "salary-history/:employeeId",
             .page = placeholderScreen("SalaryHistoryScreen", {pathArgument("employeeId")})},
        }};
}

} // namespace morvik
