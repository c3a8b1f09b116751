/*
 * Turns loaded inventory lists into counts, sums and display text, reads numbers out of typed text
 * and builds the movement badge. The functions keep no state and leave the lists unchanged; an
 * empty list gives zero or an empty result. The low-stock list and count share one test, so they
 * agree for the same items.
 */
#include "app/features/inventory/presentation/inventory_figures.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtCore/QLocale>
#include <QtWidgets/QLabel>

#include <cmath>

namespace morvik {

// Copies the low items in their original order, so the result outlives the source list.
std::vector<InventoryItem> shownLowItems(const std::vector<InventoryItem>& items) {
    std::vector<InventoryItem> low;
    for (const InventoryItem& item : items)
        if (isShownLow(item)) low.push_back(item);
    return low;
}

qint64 shownLowCount(const std::vector<InventoryItem>& items) {
    qint64 count = 0;
    for (const InventoryItem& item : items)
        if (isShownLow(item)) ++count;
    return count;
}

qint64 totalUnits(const std::vector<InventoryItem>& items) {
    qint64 units = 0;
    for (const InventoryItem& item : items)
        units += item.currentStock;
    return units;
}

// There is no digit grouping, and a minus follows the symbol: -12.5 gives "₹-13".
QString wholeRupees(double amount) {
    // std::llround rounds halves away from zero.
    return QStringLiteral("\u20B9") + QString::number(std::llround(amount));
}

// Rounded once, after summing: 3 × 0.4 + 1 × 0.4 = 1.6 gives "₹2", where rounding each item first
// would give 1.
QString stockValueText(const std::vector<InventoryItem>& items) {
    double value = 0;
    for (const InventoryItem& item : items)
        value += static_cast<double>(item.currentStock) * item.purchasePrice;
    return wholeRupees(value);
}

qint64 movementCount(const std::vector<InventoryTransaction>& movements, const QString& type) {
    qint64 count = 0;
    for (const InventoryTransaction& movement : movements)
        if (movement.transactionType == type) ++count;
    return count;
}

QString inventoryDateText(const PreciseDateTime& time) {
    // The locale is fixed so the text does not vary with the machine's language. Local time comes
    // before the date is taken: 20:00 UTC on Jan 5 is already Jan 6 at UTC+5:30.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(time.dateTime.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

QString inventoryDateTimeText(const PreciseDateTime& time) {
    const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
    const QDateTime local = time.dateTime.toLocalTime();
    return usEnglish.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QLatin1Char(' ') +
           usEnglish.toString(local.time(), QStringLiteral("h:mm AP"));
}

std::optional<qint64> wholeNumberOf(const QString& text) {
    bool ok = false;
    // Grouped digits such as "1,000" and values beyond 64 bits also fail here.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<double> realNumberOf(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Qt parses "inf" and "nan" successfully, so finiteness needs its own test.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QWidget* movementTypeBadge(const QString& type) {
    constexpr int diameter = 44;
    auto* badge = new QLabel(type);
    badge->setObjectName(QStringLiteral("inventoryTypeBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(diameter, diameter);
    QFont font = badge->font();
    // "IN" gets 13 pixels, "RETURN" with six letters 10 and "ADJUSTMENT" with ten 7, to suit the
    // fixed width.
    font.setPixelSize(type.size() <= 3 ? 13 : (type.size() <= 6 ? 10 : 7));
    font.setBold(true);
    badge->setFont(font);
    const AppThemeData& theme = ActiveTheme::data();
    badge->setStyleSheet(QStringLiteral("#inventoryTypeBadge { background: %1; color: %2; border-radius: %3px; }")
                             .arg(theme.colors.primaryContainer.name(), theme.colors.onPrimaryContainer.name())
                             .arg(diameter / 2));
    return badge;
}

} // namespace morvik
