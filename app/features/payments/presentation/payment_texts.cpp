/*
 * Turns payment values into what the screens display: a time into text, a status into a badge and
 * a method into an icon name. The functions keep no state.
 */
#include "app/features/payments/presentation/payment_texts.h"

#include "app/core/utils/date_time_text.h"

namespace morvik {

// Date and time both come from the converted value, so the day can move too: at UTC+5:30, 20:00
// UTC on Dec 13 becomes Dec 14 01:30.
QString paymentDateTimeText(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    return abbreviatedDateText(local) + QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm"));
}

// Without a default label the compiler can warn when a status is added but not handled. The return
// after the switch covers values outside the listed ones.
ErpBadgeStatus paymentBadgeStatus(PaymentTxnStatus status) {
    switch (status) {
    case PaymentTxnStatus::success:
    case PaymentTxnStatus::partial:
        return ErpBadgeStatus::success;
    case PaymentTxnStatus::failed:
    case PaymentTxnStatus::cancelled:
        return ErpBadgeStatus::error;
    case PaymentTxnStatus::refunded:
        return ErpBadgeStatus::info;
    case PaymentTxnStatus::overdue:
        return ErpBadgeStatus::warning;
    case PaymentTxnStatus::created:
    case PaymentTxnStatus::pending:
    case PaymentTxnStatus::processing:
        return ErpBadgeStatus::neutral;
    }
    return ErpBadgeStatus::neutral;
}

QString paymentProviderIcon(PaymentProviderType provider) {
    switch (provider) {
    case PaymentProviderType::razorpay:
        return QStringLiteral("account_balance");
    case PaymentProviderType::stripe:
        return QStringLiteral("credit_card");
    case PaymentProviderType::upi:
        return QStringLiteral("qr_code");
    case PaymentProviderType::cash:
        return QStringLiteral("payments");
    case PaymentProviderType::cheque:
        return QStringLiteral("receipt_long");
    case PaymentProviderType::other:
        return QStringLiteral("more_horiz");
    }
    // Gives a value outside the cases the same icon as other.
    return QStringLiteral("more_horiz");
}

} // namespace morvik
