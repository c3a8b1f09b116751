/*
 * Parses typed rupee amounts straight from their digits into paise, with no floating point
 * between; the positive-only parser and the field check build on the signed one.
 */
#include "app/core/utils/money_input.h"

namespace morvik {

namespace {

// Thirteen whole digits keep the paise well inside 64 bits.
constexpr qsizetype largestWholeDigits = 13;

// Compares with the ASCII digits, so digits of other scripts are refused. An empty text passes,
// which is why callers test for that first.
bool allDigits(QStringView text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

std::optional<Money> parseSignedMoneyInput(const QString& text) {
    const QString trimmed = text.trimmed();
    const bool negative = trimmed.startsWith(u'-');
    const QStringView digits = QStringView(trimmed).mid(negative ? 1 : 0);
    const qsizetype point = digits.indexOf(u'.');
    const QStringView whole = point < 0 ? digits : digits.left(point);
    const QStringView decimals = point < 0 ? QStringView() : digits.mid(point + 1);
    if (whole.isEmpty() || whole.size() > largestWholeDigits || !allDigits(whole)) return std::nullopt;
    if (point >= 0 && (decimals.isEmpty() || decimals.size() > 2 || !allDigits(decimals))) return std::nullopt;
    // The sign is applied last, so "-0.50" keeps it although its whole part is 0. One decimal
    // counts tens of paise: "12.5" is 1200 + 50, "12.05" is 1200 + 5.
    qint64 paise = whole.toLongLong() * 100;
    if (!decimals.isEmpty()) paise += decimals.toInt() * (decimals.size() == 1 ? 10 : 1);
    return Money::fromPaise(negative ? -paise : paise);
}

std::optional<Money> parseMoneyInput(const QString& text) {
    const std::optional<Money> amount = parseSignedMoneyInput(text);
    if (!amount || !amount->isPositive()) return std::nullopt;
    return amount;
}

std::optional<QString> moneyInputProblem(const QString& text) {
    if (parseMoneyInput(text)) return std::nullopt;
    return moneyInputMessage;
}

} // namespace morvik
