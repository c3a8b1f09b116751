#include "app/features/fees/data/fee_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> feeAccessRules() {
    using P = AppPermission;
    std::vector<TenantAccessRule> rows{schoolRow(
        collections::feeStructures, {P::feesView, P::feesViewOwn, P::feesCollect, P::feesManage}, {P::feesManage})};
    // Fee ledgers and payments: school-wide for the fee staff; a parent reads those of their linked
    // students and a student their own, found by the record's `studentId`.
    for (const QString& collection : {collections::feeLedgers, collections::feePayments})
        rows.push_back(ownPeopleRow(
            schoolRow(collection, {P::feesView, P::feesCollect, P::feesManage}, {P::feesCollect, P::feesManage}),
            QStringLiteral("studentId")));
    // Fee collection: receipts and the daily receipt counters by the collectors, concessions and the
    // late-fee markers by the fee managers.
    for (const QString& collection : {collections::feeReceipts, collections::feeReceiptSequences})
        rows.push_back(
            schoolRow(collection, {P::feesView, P::feesCollect, P::feesManage}, {P::feesCollect, P::feesManage}));
    for (const QString& collection : {collections::feeConcessions, collections::feeLateFees})
        rows.push_back(schoolRow(collection, {P::feesView, P::feesCollect, P::feesManage}, {P::feesManage}));
    return rows;
}

} // namespace morvik
