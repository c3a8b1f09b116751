#pragma once

// Amounts in tests: `rupees(3750.30)` for the exact amount, printed as rupees in failure messages.

#include "app/core/utils/money.h"
#include "app/core/utils/money_text.h"

#include <ostream>

namespace morvik {

inline void PrintTo(const Money& amount, std::ostream* os) {
    *os << plainMoneyText(amount).toStdString();
}

inline Money rupees(double amount) {
    return Money::fromRupees(amount);
}

} // namespace morvik
