#pragma once

#include "morvik/platform/clock.h"
#include "app/features/fees/data/fee_repository_impl.h"

#include "support/register_fake_switch.h"

#include <memory>
#include <vector>

namespace morvik::testing {

// The fee repository as the application has it, over a document database (an in-memory one without
// access rules of its own unless given one), with a failure switch and a call log whose arguments are
// the school and the other names an operation is given.
class FeeRegisterFake final : public FeeRepository, public RegisterFakeSwitch {
public:
    // Over a database of its own, for `user`, on its own clock (1 June 2026, 09:00).
    explicit FeeRegisterFake(std::optional<AppUser> user = RegisterFakeAccess::schoolAdmin());
    // Over `documents`, for `user`, on `clock`.
    FeeRegisterFake(DocumentDatabase documents, std::optional<AppUser> user, const Clock& clock);

    // Stores each record under its id, as the repository stores it.
    void seed(const FeeStructure& structure);
    void seed(const FeeLedger& ledger);
    void seed(const FeePayment& payment);
    template <class Record> void seed(const std::vector<Record>& records) {
        for (const Record& record : records)
            seed(record);
    }

    RegisterFakeAccess& access() { return access_; }
    const DocumentDatabase& documents() const { return documents_; }

    FailureOr<std::vector<FeeStructure>> getFeeStructures(const QString& schoolId,
                                                          const QString& academicYear) override;
    FailureOr<std::vector<FeeLedger>> getStudentLedgers(const QString& schoolId, const QString& academicYear) override;
    FailureOr<std::optional<FeeLedger>> getLedgerForStudent(const QString& schoolId, const QString& studentId,
                                                            const QString& academicYear) override;
    FailureOr<std::vector<FeePayment>> getPayments(const QString& schoolId, const QString& ledgerId) override;
    FailureOr<void> recordPayment(const FeePayment& payment) override;
    FailureOr<void> saveFeeLedger(const FeeLedger& ledger) override;
    FailureOr<FeeDashboardMetrics> getDashboardMetrics(const QString& schoolId, const QString& academicYear) override;

private:
    ManualClock ownClock_{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    DocumentDatabase documents_;
    RegisterFakeAccess access_;
    FeeRepositoryImpl register_;
};

} // namespace morvik::testing
