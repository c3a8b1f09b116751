#pragma once

#include "app/core/registers/readable_records.h"
#include "app/core/state/provider_container.h"
#include "app/features/fees/domain/fee_repository.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// The fee repository: the offline-first one over the document-database one when the offline stack was
// ready as it was built, else the document-database one alone (until the provider builds again). Null
// without a document database.
extern const Provider<std::shared_ptr<FeeRepository>> feeRepositoryProvider;

// The academic year the fee screens work on: the school's active academic year that holds today, else
// the name of the academic year today falls in ("2026-2027").
extern const Provider<QString> feeDefaultAcademicYearProvider;

// One student's ledger of a year; an empty year is the default one.
struct StudentFeeLedgerKey {
    QString studentId{};
    QString academicYear{};

    bool operator==(const StudentFeeLedgerKey&) const = default;
    bool operator<(const StudentFeeLedgerKey& other) const {
        return studentId != other.studentId ? studentId < other.studentId : academicYear < other.academicYear;
    }
};

// The fee data of the school in effect (else the user's own school, else ""), for an academic year
// (empty: the default year). Signed out, each is its empty value at once, without a read; a failure of
// the repository is the error. Members of equal parameters share one read, dropped when nothing
// watches it.
extern const FutureProviderFamily<std::vector<FeeStructure>, QString> feeStructuresProvider;
// The year's ledgers with the ids of those that do not read.
extern const FutureProviderFamily<ReadableRecords<FeeLedger>, QString> studentLedgersProvider;
extern const FutureProviderFamily<std::optional<FeeLedger>, StudentFeeLedgerKey> studentFeeLedgerProvider;
// A ledger's payments, newest first.
extern const FutureProviderFamily<std::vector<FeePayment>, QString> feePaymentsProvider;
extern const FutureProviderFamily<FeeDashboardMetrics, QString> feeDashboardMetricsProvider;

// Reads the ledgers, payments and figures above again, for the screens that watch them to show a payment
// just recorded.
void refreshFeeFigures(ProviderContainer& container);

} // namespace morvik
