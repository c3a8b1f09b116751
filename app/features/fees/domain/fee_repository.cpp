/*
 * Supplies the repository's default ledger list and the newest-first order of payments.
 */
#include "app/features/fees/domain/fee_repository.h"

#include <algorithm>

namespace morvik {

namespace {

// Keeps payments of the same millisecond apart: 5 ms with 250 extra microseconds gives 5250, above
// 5 ms with 100, which gives 5100.
qint64 microsOf(const PreciseDateTime& date) {
    return date.dateTime.toMSecsSinceEpoch() * 1000 + date.extraMicroseconds;
}

} // namespace

FailureOr<ReadableRecords<FeeLedger>> FeeRepository::getStudentLedgerList(const QString& schoolId,
                                                                          const QString& academicYear) {
    auto ledgers = getStudentLedgers(schoolId, academicYear);
    if (!ledgers) return ledgers.failure();
    return ReadableRecords<FeeLedger>{std::move(*ledgers), {}};
}

void sortNewestFirst(std::vector<FeePayment>& payments) {
    // Stable, so payments with equal times keep the order they came in.
    std::stable_sort(payments.begin(), payments.end(), [](const FeePayment& a, const FeePayment& b) {
        return microsOf(a.paymentDate) > microsOf(b.paymentDate);
    });
}

} // namespace morvik
