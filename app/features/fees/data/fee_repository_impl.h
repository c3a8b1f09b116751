#pragma once

#include "app/core/session/register_access.h"
#include "app/features/fees/domain/fee_repository.h"
#include "morvik/platform/document_database.h"

#include <memory>

namespace morvik {

class AccountingPostingService;
class Clock;

// Fee data in the document database: `fee_structures`, `fee_ledgers` and `fee_payments`. School-wide
// data needs `feesView`; a parent or student with only `feesViewOwn` reads the ledgers and payments of
// their own students (a parent's linked students) and no figures. A payment is written and applied to
// its ledger in one transaction, once: recording a payment that is already stored changes nothing.
// Each payment recorded is posted to the general ledger without waiting for it.
class FeeRepositoryImpl final : public FeeRepository {
public:
    FeeRepositoryImpl(DocumentDatabase database, std::shared_ptr<AccountingPostingService> posting, const Clock& clock,
                      RegisterAccessSources access = {});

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

    // Whether a payment may take its ledger past what is pending: a collection made now may not (two desks
    // cannot both take the whole fee), a payment recorded offline and uploaded later stands as the cash
    // that was taken.
    enum class PendingCheck { refuseOverPending, applyAsRecorded };

    // The payment document and, when its ledger exists, the payment applied to it, in one transaction;
    // true when it was written, false when the payment was stored already (nothing is changed then). The
    // ledger is checked as the transaction reads it: one of another school refuses the payment, and so does
    // an amount over its pending one where `check` says so.
    static FailureOr<bool> writeAndApply(const DocumentDatabase& database, const FeePayment& payment,
                                         PendingCheck check);
    // The ledger's own fields over an existing document, keeping its stored `paidAmount` and deriving
    // pending and status from it by the collection rule; a new ledger is written whole. One transaction.
    static FailureOr<void> writeLedgerKeepingPaid(const DocumentDatabase& database, const FeeLedger& ledger);

private:
    // The students whose fee data the caller may read, or none when the caller reads school-wide.
    FailureOr<std::optional<QStringList>> ownStudentIds() const;

    DocumentDatabase database_;
    std::shared_ptr<AccountingPostingService> posting_;
    const Clock& clock_;
    RegisterAccessSources access_;
};

// Starts the general-ledger post of a fee payment ("Fee payment <id>"); nothing when there is no service.
void postFeePaymentToLedger(const std::shared_ptr<AccountingPostingService>& posting, const FeePayment& payment);

} // namespace morvik
