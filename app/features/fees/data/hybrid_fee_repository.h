#pragma once

#include "app/core/registers/offline_first_register.h"
#include "app/core/session/register_access.h"
#include "app/features/fees/domain/fee_repository.h"

#include <memory>

namespace morvik {

class AccountingPostingService;

// Fee data that works without a connection: reads come from the local table `fee` first and are
// refreshed from the cloud repository in the background; every change is a local row and a queue item
// before anything else, and online also goes to the cloud in the background (a sync of the school when
// that fails). A payment recorded online is written to the cloud first, checked there against what its
// ledger still owes (refused when it exceeds it); one recorded offline, or while the cloud is out of reach,
// is queued. Either shows on the local copy of its ledger at once, unqueued: the upload applies a queued
// one to the stored ledger once, and the next read from the cloud replaces the copy. The
// dashboard figures are kept in the school's dashboard cache with the year they are of. A user who reads
// only their own students' fees (no `feesView`) reads through the cloud side, which knows their
// students, and has no figures.
class HybridFeeRepository final : public FeeRepository {
public:
    HybridFeeRepository(std::shared_ptr<FeeRepository> cloud, OfflineRegisterStore::Services services,
                        std::shared_ptr<AccountingPostingService> posting, RegisterAccessSources access = {});

    FailureOr<std::vector<FeeStructure>> getFeeStructures(const QString& schoolId,
                                                          const QString& academicYear) override;
    FailureOr<std::vector<FeeLedger>> getStudentLedgers(const QString& schoolId, const QString& academicYear) override;
    FailureOr<ReadableRecords<FeeLedger>> getStudentLedgerList(const QString& schoolId,
                                                               const QString& academicYear) override;
    FailureOr<std::optional<FeeLedger>> getLedgerForStudent(const QString& schoolId, const QString& studentId,
                                                            const QString& academicYear) override;
    FailureOr<std::vector<FeePayment>> getPayments(const QString& schoolId, const QString& ledgerId) override;
    FailureOr<void> recordPayment(const FeePayment& payment) override;
    FailureOr<void> saveFeeLedger(const FeeLedger& ledger) override;
    FailureOr<FeeDashboardMetrics> getDashboardMetrics(const QString& schoolId, const QString& academicYear) override;

private:
    // Whether the signed-in user reads only their own students' fee data: online from the cloud, whose
    // rules decide; offline from what the desk downloaded for them (their own students' alone).
    bool readsOwnOnly() const;
    template <class List>
    FailureOr<List> readPolicy(FailureOr<List> local, std::function<FailureOr<List>()> fetch,
                               std::function<FailureOr<void>(const List&)> keep);

    FailureOr<std::vector<FeeStructure>> localStructures(const QString& schoolId, const QString& year) const;
    FailureOr<ReadableRecords<FeeLedger>> localLedgers(const QString& schoolId, const QString& year) const;
    FailureOr<std::vector<FeePayment>> localPayments(const QString& schoolId, const QString& ledgerId) const;
    FailureOr<void> keepRows(const std::vector<Json>& rows);
    // The local copies of a payment the cloud has recorded.
    FailureOr<void> keepRecordedPayment(const FeePayment& payment);
    // The payment added to the local copy of its ledger, when there is one.
    void showOnLocalLedger(const FeePayment& payment);
    FailureOr<void> cacheFigures(const QString& schoolId, const QString& year, const FeeDashboardMetrics& figures);

    std::shared_ptr<FeeRepository> cloud_;
    OfflineRegisterStore::Services services_;
    // The payments' steps; the ledgers' queue items.
    OfflineRegisterStore store_;
    OfflineRegisterStore ledgers_;
    std::shared_ptr<AccountingPostingService> posting_;
    RegisterAccessSources access_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace morvik
