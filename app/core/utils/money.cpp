/*
 * Turns real rupees and percentages into whole paise, with one rounding step that both share.
 */
#include "app/core/utils/money.h"

#include <cmath>
#include <limits>

namespace morvik {

Money Money::fromRupees(double rupees) {
    if (std::isnan(rupees)) return {};
    const double scaled = rupees * 100.0;
    // Beyond these the paise no longer fit in 64 bits.
    constexpr double largest = 9.2e18;
    if (scaled >= largest) return fromPaise(static_cast<qint64>(largest));
    if (scaled <= -largest) return fromPaise(-static_cast<qint64>(largest));
    return fromPaise(std::llround(scaled));
}

Money Money::percentOf(double percent) const {
    if (std::isnan(percent)) return {};
    // Dividing by 10000 covers the per cent and the step from paise to rupees: 18 per cent of 1050
    // paise is 1.89 rupees, so 189 paise.
    return fromRupees(static_cast<double>(paise_) * percent / 10000.0);
}

} // namespace morvik
