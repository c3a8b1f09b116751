#pragma once

#include <QtCore/QtGlobal>

#include <compare>

namespace morvik {

// An amount of rupees held exactly, as a whole number of paise. Ledgers, engines and totals add and
// compare these; a stored or typed real becomes paise once, through `fromRupees`, and documents, rows
// and JSON keep rupees (`rupees`).
class Money {
public:
    constexpr Money() = default;

    static constexpr Money fromPaise(qint64 paise) { return Money(paise); }
    // The real times 100 in double precision, a half rounded away from zero: 1.005 gives 1.00 (its
    // product is just below 100.5), 0.125 gives 0.13, 0.005 gives 0.01. Not-a-number gives 0; an
    // infinite or out-of-range real gives the nearest representable amount.
    static Money fromRupees(double rupees);

    // `percent` per cent of this amount, rounded once to the paisa (a half away from zero): the rate is a
    // real, the amount it is taken of stays in paise.
    Money percentOf(double percent) const;

    constexpr qint64 paise() const { return paise_; }
    double rupees() const { return static_cast<double>(paise_) / 100.0; }

    constexpr bool isZero() const { return paise_ == 0; }
    constexpr bool isPositive() const { return paise_ > 0; }
    constexpr bool isNegative() const { return paise_ < 0; }
    constexpr Money abs() const { return Money(paise_ < 0 ? -paise_ : paise_); }

    constexpr Money operator-() const { return Money(-paise_); }
    constexpr Money operator+(Money other) const { return Money(paise_ + other.paise_); }
    constexpr Money operator-(Money other) const { return Money(paise_ - other.paise_); }
    constexpr Money& operator+=(Money other) {
        paise_ += other.paise_;
        return *this;
    }
    constexpr Money& operator-=(Money other) {
        paise_ -= other.paise_;
        return *this;
    }

    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool operator==(const Money&) const = default;

private:
    constexpr explicit Money(qint64 paise) : paise_(paise) {}

    qint64 paise_ = 0;
};

} // namespace morvik
