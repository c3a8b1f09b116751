/*
 * Serves fee data from public fields that a test fills beforehand, and keeps a log of the reads
 * for the test to check afterwards. Each read notes itself before it does anything else, so a
 * refused read is in the log too. Writes succeed without storing or noting anything.
 */
#pragma once

#include "app/features/fees/domain/fee_repository.h"

#include <QtCore/QStringList>

namespace morvik::testing {

// A fee repository with fixed data that notes each call as "operation:school:parameter".
class FeeFakeRepository final : public FeeRepository {
public:
    // With school "A" and year "2026-2027" this notes "structures:A:2026-2027". Of the reads, this
    // one and getDashboardMetrics heed `failure`.
    FailureOr<std::vector<FeeStructure>> getFeeStructures(const QString& school, const QString& year) override {
        calls << QStringLiteral("structures:") + school + u':' + year;
        if (failure) return *failure;
        return structures;
    }
    // Returns the whole list whatever the school and year; the arguments go into the log alone.
    FailureOr<std::vector<FeeLedger>> getStudentLedgers(const QString& school, const QString& year) override {
        calls << QStringLiteral("ledgers:") + school + u':' + year;
        return ledgers;
    }
    FailureOr<std::optional<FeeLedger>> getLedgerForStudent(const QString& school, const QString& student,
                                                            const QString& year) override {
        calls << QStringLiteral("ledger:") + school + u':' + student + u':' + year;
        // The school is not compared, and the first match wins. No match is a success holding an
        // empty optional, not a failure.
        for (const FeeLedger& ledger : ledgers)
            if (ledger.studentId == student && ledger.academicYear == year) return std::optional<FeeLedger>(ledger);
        return std::optional<FeeLedger>();
    }
    FailureOr<std::vector<FeePayment>> getPayments(const QString& school, const QString& ledger) override {
        calls << QStringLiteral("payments:") + school + u':' + ledger;
        return payments;
    }
    FailureOr<void> recordPayment(const FeePayment&) override { return {}; }
    FailureOr<void> saveFeeLedger(const FeeLedger&) override { return {}; }
    FailureOr<FeeDashboardMetrics> getDashboardMetrics(const QString& school, const QString& year) override {
        calls << QStringLiteral("figures:") + school + u':' + year;
        if (failure) return *failure;
        return figures;
    }

    QStringList calls;
    std::vector<FeeStructure> structures;
    std::vector<FeeLedger> ledgers;
    std::vector<FeePayment> payments;
    // Starts as an empty object, so a test that sets nothing serves figures without any keys.
    FeeDashboardMetrics figures = Json::object();
    // Stays in force for later calls until the test resets it.
    std::optional<Failure> failure;
};

} // namespace morvik::testing
