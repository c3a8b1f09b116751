#pragma once

#include "app/core/utils/money.h"
#include "app/features/fees/domain/fee_records.h"

#include "morvik/platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// The late fee: nothing within the grace days after the due date, then a flat amount at once and a
// percent of the base for each whole day after the grace end.
struct LateFeeRule {
    int graceDays = 7;
    double flatAmount = 50.0;
    double percentPerDay = 0.1;
};

extern const LateFeeRule lateFeeRule;

// The rules of fee collection, without storage: payment checks, receipt numbers, late fees and
// concessions, and the ledger figures after a discount, a fine or a payment. Only the late fee reads
// the clock.
class FeeCollectionEngine {
public:
    explicit FeeCollectionEngine(const Clock& clock = Clock::system()) : clock_(&clock) {}

    // The first problem of the payment ("Amount must be positive", then "Unsupported payment mode: "
    // and the mode as given), or none. The mode is compared trimmed and in lower case.
    std::optional<QString> validatePayment(const QString& paymentMode, double amount) const;

    // "FEE-<yyyyMMdd>-<sequence>", the sequence padded with zeros to at least four digits.
    QString generateReceiptNumber(const QDateTime& at, qint64 sequence) const;

    // The late fee due now for a due date and base, rounded to paise; zero while the grace lasts.
    Money calculateLateFee(const QDateTime& dueDate, Money base) const;

    // The percent of the base, the percent capped at 100, a negative percent giving zero.
    Money applyConcession(Money base, double percent) const;

    // The ledger with the new total discount, fine or paid amount, its pending amount and status
    // recomputed; every other field unchanged.
    FeeLedger applyDiscount(FeeLedger ledger, double totalDiscount) const;
    FeeLedger applyFine(FeeLedger ledger, double totalFine) const;
    FeeLedger applyPaymentToLedger(FeeLedger ledger, double amount) const;

private:
    const Clock* clock_;
};

} // namespace morvik
