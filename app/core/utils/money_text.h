#pragma once

#include "app/core/utils/money.h"

#include <QtCore/QString>

namespace morvik {

// The amount with the rupee sign and two decimals, thousands grouped: "₹1,234.50", and "-₹1,500.00"
// for a negative amount.
QString moneyText(Money amount);

// The same without grouping, the sign after the rupee sign: "₹1500.00", "₹-300.00".
QString plainMoneyText(Money amount);

// The rupees as the system writes a number (`numberText`), worked out from the paise: "750.0", "12.5",
// "0.05", "-300.0".
QString rupeesNumberText(Money amount);

// The short form of tiles: at most three significant digits, trailing zeros dropped, with K, M, B or T
// for thousands, millions, billions and trillions ("₹1.5K", "₹12.3M", "₹950", "₹-2K").
QString compactMoneyText(Money amount);

} // namespace morvik
