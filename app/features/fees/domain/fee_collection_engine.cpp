/*
 * Computes the rules of collecting fees: checks on a payment, receipt numbers, late fees,
 * concessions and the ledger after a change. Checks return a message for the first problem found
 * or nothing. Ledger changes take the ledger by value, set one amount and leave the pending amount
 * and status to the shared functions of the fee records.
 */
#include "app/features/fees/domain/fee_collection_engine.h"

#include "app/core/utils/money_text.h"

#include <QtCore/QLatin1StringView>

#include <algorithm>
#include <cmath>
#include <array>
#include <utility>

namespace morvik {

const LateFeeRule lateFeeRule{};

namespace {

// Entries must be in lower case, as the given mode is lowered before the comparison.
constexpr std::array<QLatin1StringView, 8> acceptedPaymentModes{
    QLatin1StringView("cash"),          QLatin1StringView("cheque"), QLatin1StringView("bank transfer"),
    QLatin1StringView("bank_transfer"), QLatin1StringView("upi"),    QLatin1StringView("neft"),
    QLatin1StringView("rtgs"),          QLatin1StringView("card")};

constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;

} // namespace

std::optional<QString> FeeCollectionEngine::validatePayment(const QString& paymentMode, Money amount) const {
    if (!amount.isPositive()) return QStringLiteral("Amount must be positive");
    const QString mode = paymentMode.trimmed().toLower();
    const bool accepted = std::any_of(acceptedPaymentModes.begin(), acceptedPaymentModes.end(),
                                      [&mode](QLatin1StringView known) { return mode == known; });
    if (!accepted) return QStringLiteral("Unsupported payment mode: ") + paymentMode;
    return std::nullopt;
}

std::optional<QString> FeeCollectionEngine::checkAgainstPending(const FeeLedger& ledger, Money amount) const {
    // Paying exactly the pending amount is allowed.
    if (amount <= ledger.pendingAmount) return std::nullopt;
    return QStringLiteral("The amount exceeds the pending ") + moneyText(ledger.pendingAmount);
}

// Sequence 7 on 9 March 2025 gives FEE-20250309-0007; 12345 is written in full.
QString FeeCollectionEngine::generateReceiptNumber(const QDateTime& at, qint64 sequence) const {
    const QDate date = at.date();
    return QStringLiteral("FEE-%1%2%3-%4")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(sequence, 4, 10, QLatin1Char('0'));
}

// With a base of 10,000.00 due on 1 June at 10:00, the grace ends on 8 June at 10:00. On 11 June
// at 09:00 two whole days have passed, so the fee is 50.00 plus 0.2 percent, 70.00.
Money FeeCollectionEngine::calculateLateFee(const QDateTime& dueDate, Money base) const {
    const QDateTime graceEnd = dueDate.addDays(lateFeeRule.graceDays);
    const QDateTime now = clock_->now();
    if (!(now > graceEnd)) return Money();
    // Integer division drops the part of a day that has begun.
    const qint64 days = graceEnd.msecsTo(now) / msPerDay;
    return lateFeeRule.flatAmount + base.percentOf(lateFeeRule.percentPerDay * static_cast<double>(days));
}

Money FeeCollectionEngine::applyConcession(Money base, double percent) const {
    if (percent < 0) return Money();
    const double capped = std::clamp(percent, 0.0, 100.0);
    return base.percentOf(capped);
}

FeeLedger FeeCollectionEngine::applyDiscount(FeeLedger ledger, Money totalDiscount) const {
    // Replaces the earlier discount; a payment is added instead.
    ledger.discountApplied = totalDiscount;
    return withEngineFigures(std::move(ledger));
}

FeeLedger FeeCollectionEngine::applyFine(FeeLedger ledger, Money totalFine) const {
    ledger.fineApplied = totalFine;
    return withEngineFigures(std::move(ledger));
}

FeeLedger FeeCollectionEngine::applyPaymentToLedger(FeeLedger ledger, Money amount) const {
    return withPaymentApplied(std::move(ledger), amount);
}

} // namespace morvik
