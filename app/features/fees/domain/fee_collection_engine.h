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
    Money flatAmount = Money::fromPaise(5000);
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
    std::optional<QString> validatePayment(const QString& paymentMode, Money amount) const;
    // "The amount exceeds the pending ₹29,500.00" when the amount is more than the ledger has pending.
    std::optional<QString> checkAgainstPending(const FeeLedger& ledger, Money amount) const;

    // "FEE-<yyyyMMdd>-<sequence>", the sequence padded with zeros to at least four digits.
    QString generateReceiptNumber(const QDateTime& at, qint64 sequence) const;

    // The late fee due now for a due date and base, rounded to paise; zero while the grace lasts.
    Money calculateLateFee(const QDateTime& dueDate, Money base) const;

    // The percent of the base, the percent capped at 100, a negative percent giving zero.
    Money applyConcession(Money base, double percent) const;

    // The ledger with the new total discount, fine or paid amount, its pending amount and status
    // recomputed; every other field unchanged.
    FeeLedger applyDiscount(FeeLedger ledger, Money totalDiscount) const;
    FeeLedger applyFine(FeeLedger ledger, Money totalFine) const;
    FeeLedger applyPaymentToLedger(FeeLedger ledger, Money amount) const;

private:
    const Clock* clock_;
};

} // namespace morvik
