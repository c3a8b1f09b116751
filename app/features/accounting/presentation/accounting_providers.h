#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/accounting/data/accounting_posting_service.h"
#include "app/features/accounting/data/accounting_repository.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// The ledger's repository for the signed-in user: the local copy and queue of the offline stack when
// that is ready at creation, the audit trail, and the user and school in effect read at each
// operation. Null while the document database is not open.
extern const Provider<std::shared_ptr<AccountingRepository>> accountingRepositoryProvider;

// The posting service of other modules' money events, over the program's document database and
// offline stack.
extern const Provider<std::shared_ptr<AccountingPostingService>> accountingPostingServiceProvider;

// The school in effect's ledger; without a school (or a repository) each gives its empty value and
// reads nothing, and a failed read is the provider's error. The accounts provider seeds the standard
// chart of a school that has none. The statements and an account's ledger read the vouchers a page
// per turn of the event loop.
extern const FutureProvider<std::vector<Account>> accountingAccountsProvider;
extern const FutureProvider<std::vector<JournalEntry>> accountingJournalsProvider;
extern const FutureProvider<std::vector<TrialBalanceRow>> accountingTrialBalanceProvider;
extern const FutureProvider<std::optional<IncomeStatement>> accountingIncomeStatementProvider;
extern const FutureProvider<std::optional<BalanceSheet>> accountingBalanceSheetProvider;
// The movements of the account of this code.
extern const FutureProviderFamily<std::vector<LedgerMovement>, QString> accountingLedgerProvider;
extern const FutureProvider<std::vector<JournalEntry>> accountingCashBookProvider;
extern const FutureProvider<std::vector<JournalEntry>> accountingBankBookProvider;

} // namespace morvik
