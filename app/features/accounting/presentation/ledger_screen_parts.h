#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>
#include <vector>

class QLabel;
class QWidget;

namespace morvik {

class ProviderContainer;

// The pieces the ledger screens share.

// The medium date of the ledger lists: "Mar 28, 2025" (the date as it is held).
QString ledgerDateText(const QDateTime& value);

// The bar over a ledger screen: its bold title and, at the end, its actions (the bar takes ownership).
QWidget* ledgerAppBar(const QString& title, const std::vector<QWidget*>& actions = {});

// The rows one under the other, each separated from the next by a thin divider (the column takes
// ownership); with a stretch below them.
QWidget* ledgerDividedRows(const std::vector<QWidget*>& rows);

// A plain text at the end of a row, in `colour` when valid.
QLabel* ledgerTrailingText(const QString& text, bool bold = false, const QColor& colour = {});

// The school in effect, none when it is missing or empty.
std::optional<QString> ledgerSchool(ProviderContainer& container);

// What a ledger screen says when a typed amount is not rupees to the paisa (`parseSignedMoneyInput`).
inline const QString ledgerAmountMessage = QStringLiteral("Amount must be a number with at most two decimals");

} // namespace morvik
