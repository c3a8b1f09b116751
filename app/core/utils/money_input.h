#pragma once

#include "app/core/utils/money.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// What an amount field says under itself when its text is refused.
inline const QString moneyInputMessage = QStringLiteral("Enter an amount in rupees with at most two decimals");

// A typed amount of rupees: digits with at most two decimals after a point ("100", "100.5", "0.25"),
// spaces around allowed, more than zero. Anything else (a sign, a third decimal, letters, zero) gives
// none, so no amount below a paisa or at or below zero reaches a ledger.
std::optional<Money> parseMoneyInput(const QString& text);

// A typed amount of rupees of either sign, zero included: digits with at most two decimals after a
// point, an optional minus before them ("-5", "0", "12.50"), spaces around allowed. Anything else (a
// plus sign, a third decimal, an exponent, letters, an empty text) gives none.
std::optional<Money> parseSignedMoneyInput(const QString& text);

// The field check of an amount: `moneyInputMessage` when `parseMoneyInput` refuses the text, else none.
std::optional<QString> moneyInputProblem(const QString& text);

} // namespace morvik
