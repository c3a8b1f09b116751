#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the general ledger's screens and of the single-entry book, for the rows of the
// financials area.
Route::PageBuilder accountingHubPage(ProviderContainer& container);
Route::PageBuilder chartOfAccountsPage(ProviderContainer& container);
Route::PageBuilder journalEntriesPage(ProviderContainer& container);
// "cash" or "bank".
Route::PageBuilder cashBankBookPage(ProviderContainer& container, const QString& book);
// "statements", "trial-balance" or "ledgers-gl".
Route::PageBuilder financialStatementsPage(ProviderContainer& container, const QString& initialView);
Route::PageBuilder expenseIncomePage(ProviderContainer& container, bool expenseMode);
Route::PageBuilder singleEntryBookPage(ProviderContainer& container);

} // namespace morvik
