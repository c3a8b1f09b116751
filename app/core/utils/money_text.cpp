/*
 * Formats amounts for display and as plain numbers. The full forms split the paise count with
 * integer arithmetic, so they show it exactly; the compact form works in doubles and rounds to
 * three significant digits.
 */
#include "app/core/utils/money_text.h"

#include <cmath>

namespace morvik {

namespace {

const QString rupeeSign = QStringLiteral("\u20B9");

// The whole rupees and the two digits of paise of a non-negative amount.
QString unsignedDigits(qint64 paise, bool grouped) {
    QString whole = QString::number(paise / 100);
    // Commas go in from the right, so the positions still to come do not shift: 1234567 gets one
    // at 4, then at 1, and reads 1,234,567.
    if (grouped)
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u',');
    return whole + u'.' + QStringLiteral("%1").arg(paise % 100, 2, 10, QLatin1Char('0'));
}

// The magnitude of paise as an unsigned count (the most negative amount has no positive twin).
quint64 magnitudeOf(Money amount) {
    const qint64 paise = amount.paise();
    // Negating in unsigned arithmetic avoids the overflow that negating the lowest qint64 would
    // cause.
    return paise < 0 ? quint64(0) - static_cast<quint64>(paise) : static_cast<quint64>(paise);
}

QString digitsOf(quint64 paise, bool grouped) {
    return unsignedDigits(static_cast<qint64>(paise), grouped);
}

} // namespace

QString moneyText(Money amount) {
    const QString digits = digitsOf(magnitudeOf(amount), true);
    return amount.isNegative() ? u'-' + rupeeSign + digits : rupeeSign + digits;
}

QString plainMoneyText(Money amount) {
    const QString digits = digitsOf(magnitudeOf(amount), false);
    // The minus follows the rupee sign here but leads in moneyText(): -1250 paise is ₹-12.50 here
    // and -₹12.50 there.
    return amount.isNegative() ? rupeeSign + u'-' + digits : rupeeSign + digits;
}

QString rupeesNumberText(Money amount) {
    const quint64 paise = magnitudeOf(amount);
    const quint64 decimals = paise % 100;
    QString text = QString::number(paise / 100) + u'.';
    // One decimal is always kept and a second only when needed: 1200 paise gives 12.0, 1250 gives
    // 12.5 and 1205 gives 12.05.
    if (decimals % 10 == 0)
        text += QString::number(decimals / 10);
    else
        text += QStringLiteral("%1").arg(decimals, 2, 10, QLatin1Char('0'));
    return amount.isNegative() ? u'-' + text : text;
}

QString compactMoneyText(Money amount) {
    static const char* const suffixes[] = {"", "K", "M", "B", "T"};
    double value = std::abs(amount.rupees());
    int scale = 0;
    // Three significant digits, moving up a unit when the rounding reaches 1000 of the present one.
    auto rounded = [](double v) {
        // Values below 1 skip the logarithm, which has no finite value at zero.
        const int digitsBefore = v < 1 ? 1 : static_cast<int>(std::floor(std::log10(v))) + 1;
        const int decimals = std::max(0, 3 - digitsBefore);
        const double factor = std::pow(10.0, decimals);
        return std::pair{std::round(v * factor) / factor, decimals};
    };
    auto [shown, decimals] = rounded(value);
    // The unrounded value is divided, so roundings do not add up. 999.95 rounds to 1000, moves up
    // and reads 1K; beyond T there is no further unit, so the number just grows.
    while (shown >= 1000 && scale < 4) {
        value /= 1000;
        ++scale;
        std::tie(shown, decimals) = rounded(value);
    }
    QString digits = QString::number(shown, 'f', decimals);
    // Zeros are cut only after a point, so 1.50 becomes 1.5 while 100 stays whole.
    if (digits.contains(u'.')) {
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.')) digits.chop(1);
    }
    const QString sign = amount.isNegative() && digits != QStringLiteral("0") ? QStringLiteral("-") : QString();
    return rupeeSign + sign + digits + QLatin1String(suffixes[scale]);
}

} // namespace morvik
