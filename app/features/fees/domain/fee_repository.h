#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/registers/readable_records.h"
#include "app/core/utils/json.h"
#include "app/features/fees/domain/fee_records.h"

#include <optional>
#include <vector>

namespace morvik {

// The fee figures of a school's dashboard: `todayCollection`, `monthlyCollection`, `totalPending`,
// `totalCollected` (reals) and `defaultersCount` (a whole number); cached or offline figures may hold
// others ("feesAcademicYear", "offline").
using FeeDashboardMetrics = Json;

// The one way the fee screens, providers and collection read and write fee data.
class FeeRepository {
public:
    virtual ~FeeRepository() = default;

    virtual FailureOr<std::vector<FeeStructure>> getFeeStructures(const QString& schoolId,
                                                                  const QString& academicYear) = 0;
    // The year's ledgers that read; a stored ledger that does not read is left out (see the list below).
    virtual FailureOr<std::vector<FeeLedger>> getStudentLedgers(const QString& schoolId,
                                                                const QString& academicYear) = 0;
    // The year's ledgers with the ids of those that do not read, for the list that marks them. A repository
    // that fails on none gives its ledgers.
    virtual FailureOr<ReadableRecords<FeeLedger>> getStudentLedgerList(const QString& schoolId,
                                                                       const QString& academicYear);
    virtual FailureOr<std::optional<FeeLedger>> getLedgerForStudent(const QString& schoolId, const QString& studentId,
                                                                    const QString& academicYear) = 0;
    // Newest payment date first.
    virtual FailureOr<std::vector<FeePayment>> getPayments(const QString& schoolId, const QString& ledgerId) = 0;
    virtual FailureOr<void> recordPayment(const FeePayment& payment) = 0;
    virtual FailureOr<void> saveFeeLedger(const FeeLedger& ledger) = 0;
    virtual FailureOr<FeeDashboardMetrics> getDashboardMetrics(const QString& schoolId,
                                                               const QString& academicYear) = 0;
};

// Payments sorted by date, latest first.
void sortNewestFirst(std::vector<FeePayment>& payments);

} // namespace morvik
