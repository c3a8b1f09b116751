#include "app/features/accounting/data/accounting_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> accountingAccessRules() {
    using P = AppPermission;
    // The ledger also takes the system's own vouchers of payroll runs and library fines, posted for the
    // user who ran them: that posting checks its voucher is not there yet and seeds a missing chart.
    const std::vector<AppPermission> ledgerReaders{P::accountingView, P::accountingManage, P::payrollManage,
                                                   P::libraryIssue};
    const std::vector<AppPermission> ledgerPosters{P::accountingManage, P::payrollManage, P::libraryIssue};
    return {schoolRow(collections::finAccounts, ledgerReaders, ledgerPosters),
            schoolRow(collections::finJournalEntries, ledgerReaders, ledgerPosters),
            // The single-entry income and expense book: read with the ledger, written by those who manage it.
            schoolRow(collections::accountingTransactions, {P::accountingView, P::accountingManage},
                      {P::accountingManage})};
}

} // namespace morvik
