#include "app/features/accounting/data/accounting_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs accountingCollections() {
    using P = AppPermission;
    // The ledger also takes the system's own vouchers of payroll runs and library fines, posted for the
    // user who ran them: that posting checks its voucher is not there yet and seeds a missing chart.
    const std::vector<AppPermission> ledgerReaders{P::accountingView, P::accountingManage, P::payrollManage,
                                                   P::libraryIssue};
    const std::vector<AppPermission> ledgerPosters{P::accountingManage, P::payrollManage, P::libraryIssue};
    // The desks keep the chart and the journal and queue their changes.
    CollectionSpec accounts = backedUpCollection(schoolRow(collections::finAccounts, ledgerReaders, ledgerPosters));
    accounts.sync = CollectionSyncSpec{
        .entityType = QStringLiteral("fin_account"), .localTable = LocalEntityType::finAccount, .plainUpload = true};
    CollectionSpec journal =
        backedUpCollection(schoolRow(collections::finJournalEntries, ledgerReaders, ledgerPosters));
    journal.sync = CollectionSyncSpec{
        .entityType = QStringLiteral("fin_journal"), .localTable = LocalEntityType::finJournal, .plainUpload = true};
    return {accounts, journal,
            // The single-entry income and expense book: read with the ledger, written by those who manage it.
            backedUpCollection(schoolRow(collections::accountingTransactions, {P::accountingView, P::accountingManage},
                                         {P::accountingManage}))};
}

} // namespace morvik
