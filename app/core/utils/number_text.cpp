/*
 * Formats doubles and flags as text from their decimal digits. Both number functions settle NaN,
 * the infinities and zero first, then pass the absolute value to shortestDigits and put the sign
 * back at the end. numberText places the decimal point among those digits, while fixedText cuts
 * and rounds the digit string itself, so a tie is judged on the decimal digits and not on the
 * binary value behind them.
 */
#include "app/core/utils/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace morvik {

namespace {

// The shortest round-trip digits of |value| and its decimal exponent: value = 0.d1d2d3... * 10^exponent.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// The magnitude must be finite and without a sign, since only the point is filtered out of the
// mantissa and an exponent must be there to parse. 750.0 is written as "7.5e+02", which gives the
// digits "75" and the exponent 3, that is 0.75 * 10^3.
DecimalDigits shortestDigits(double magnitude) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const auto ePos = text.find('e');
    std::string mantissa = text.substr(0, ePos);
    const int exponent10 = std::stoi(text.substr(ePos + 1));
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return {digits, exponent10 + 1};
}

// The exponent says where the point falls: "75" with 3 is padded to "750.0", "125" with 2 is split
// into "12.5", and "5" with -1 gets a leading zero to make "0.05".
QString plainDecimal(const DecimalDigits& d) {
    std::string out;
    if (d.exponent <= 0) {
        out = "0." + std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
    } else if (static_cast<size_t>(d.exponent) >= d.digits.size()) {
        out = d.digits + std::string(static_cast<size_t>(d.exponent) - d.digits.size(), '0') + ".0";
    } else {
        out = d.digits.substr(0, static_cast<size_t>(d.exponent)) + "." +
              d.digits.substr(static_cast<size_t>(d.exponent));
    }
    return QString::fromStdString(out);
}

QString exponential(const DecimalDigits& d) {
    std::string out = d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    // One digit stands before the point here but none in DecimalDigits, so the shown exponent is
    // one lower: 1e21 is held as 22.
    const int exponent = d.exponent - 1;
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
    return QString::fromStdString(out);
}

} // namespace

QString numberText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Negative zero does not compare below zero, so its sign has to come from signbit.
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const DecimalDigits d = shortestDigits(std::fabs(value));
    // Decimal notation for 1e-6 <= |value| < 1e21, as the values are written everywhere else.
    const bool decimal = d.exponent > -6 && d.exponent <= 21;
    return sign + (decimal ? plainDecimal(d) : exponential(d));
}

QString fixedText(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0) return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');

    const DecimalDigits d = shortestDigits(std::fabs(value));
    // Integer digits of the scaled value: the number with `decimals` digits after the point.
    const int keep = d.exponent + decimals;
    std::string kept;
    bool roundUp = false;
    // A negative `keep` means the value is below a tenth of the last shown place and rounds to
    // zero. At exactly 0 no digit is kept, yet the first one still decides the rounding: 0.05 to
    // one decimal becomes "0.1".
    if (keep >= 0) {
        const size_t keepCount = static_cast<size_t>(keep);
        kept = d.digits.substr(0, std::min(keepCount, d.digits.size()));
        if (kept.size() < keepCount) kept.append(keepCount - kept.size(), '0');
        roundUp = keepCount < d.digits.size() && d.digits[keepCount] >= '5';
    }
    if (kept.empty()) kept = "0";
    if (roundUp) {
        // The carry runs left through the nines: 9.96 to one decimal keeps "99", turns it into
        // "00" and gains a leading 1, which ends as "10.0".
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9')
            kept[static_cast<size_t>(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<size_t>(i)];
    }
    // Pads on the left so that a digit remains before the point: 0.05 to two decimals keeps "5",
    // which becomes "005" and then "0.05".
    if (kept.size() <= static_cast<size_t>(decimals))
        kept.insert(0, static_cast<size_t>(decimals) + 1 - kept.size(), '0');
    std::string text = kept.substr(0, kept.size() - static_cast<size_t>(decimals));
    if (decimals > 0) text += "." + kept.substr(kept.size() - static_cast<size_t>(decimals));

    // A negative value that rounds to zero loses its sign: -0.04 to one decimal is "0.0".
    const bool allZero = text.find_first_not_of("0.") == std::string::npos;
    return (value < 0 && !allZero ? QStringLiteral("-") : QString()) + QString::fromStdString(text);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace morvik
