/*
 * Makes the page builders that the router calls to open the accounting screens. Screens that need
 * nothing but the container go through screenPage, and those with a further argument get a lambda
 * of their own. The lambdas keep the container by reference, so it must outlive the routes, and
 * make a new widget without a parent at each call.
 */
#include "app/features/accounting/presentation/accounting_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/accounting/presentation/accounting_dashboard_screen.h"
#include "app/features/accounting/presentation/accounting_hub_screen.h"
#include "app/features/accounting/presentation/cash_bank_book_screen.h"
#include "app/features/accounting/presentation/chart_of_accounts_screen.h"
#include "app/features/accounting/presentation/expense_income_screen.h"
#include "app/features/accounting/presentation/financial_statements_screen.h"
#include "app/features/accounting/presentation/journal_entries_screen.h"

namespace morvik {

Route::PageBuilder accountingHubPage(ProviderContainer& container) {
    return screenPage<AccountingHubScreen>(container);
}

Route::PageBuilder singleEntryBookPage(ProviderContainer& container) {
    return screenPage<AccountingDashboardScreen>(container);
}

Route::PageBuilder chartOfAccountsPage(ProviderContainer& container) {
    return screenPage<ChartOfAccountsScreen>(container);
}

Route::PageBuilder journalEntriesPage(ProviderContainer& container) {
    return screenPage<JournalEntriesScreen>(container);
}

// The text is copied into the builder, which runs long after this call, when the caller's string
// may be gone.
Route::PageBuilder cashBankBookPage(ProviderContainer& container, const QString& book) {
    return [&container, book](const RouteState&) -> QWidget* { return new CashBankBookScreen(container, book); };
}

Route::PageBuilder financialStatementsPage(ProviderContainer& container, const QString& initialView) {
    return [&container, initialView](const RouteState&) -> QWidget* {
        return new FinancialStatementsScreen(container, initialView);
    };
}

// One screen class serves both modes, and the mode is fixed when the page is built.
Route::PageBuilder expenseIncomePage(ProviderContainer& container, bool expenseMode) {
    return [&container, expenseMode](const RouteState&) -> QWidget* {
        return new ExpenseIncomeScreen(container, expenseMode);
    };
}

} // namespace morvik
