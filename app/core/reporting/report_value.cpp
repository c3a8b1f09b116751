/*
 * Reads loosely typed JSON rows into text and numbers and keeps sums of amounts. The text and
 * number readers take a field from reportField, which answers null for a missing one, and pass
 * that null on as "none" or empty text. Non-numeric kinds are parsed from their jsonValueText
 * form.
 */
#include "app/core/reporting/report_value.h"

#include "app/core/utils/money.h"
#include "app/core/utils/number_text.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace morvik {

// The result refers into the row, or to a shared null, so keep the row alive and unchanged while
// using it.
const Json& reportField(const Json& row, const char* key) {
    static const Json null;
    if (!row.is_object()) return null;
    const auto it = row.find(key);
    return it == row.end() ? null : *it;
}

void reportFillAbsent(Json& row, const char* key, Json value) {
    if (reportField(row, key).is_null()) row[key] = std::move(value);
}

Json reportStoredRow(Json row) {
    const auto payload = row.find("payload");
    if (payload == row.end() || !payload->is_object()) return row;
    // Collected first: adding to the row moves its fields, the payload among them.
    std::vector<std::pair<std::string, Json>> missing;
    // A top-level null counts as present: {name: null, payload: {name: "A", city: "B"}} gains city
    // but keeps the null name, whereas reportFillAbsent would replace it.
    for (const auto& [key, value] : payload->items())
        if (!row.contains(key)) missing.emplace_back(key, value);
    for (auto& [key, value] : missing)
        row[key] = std::move(value);
    return row;
}

QString reportPersonName(const Json& record) {
    const auto part = [&](const char* key) { return reportText(reportField(record, key)).value_or(QString()); };
    return (part("firstName") + QLatin1Char(' ') + part("lastName")).trimmed();
}

std::optional<QString> reportText(const Json& value) {
    if (value.is_null()) return std::nullopt;
    return jsonValueText(value);
}

QString reportStatusText(const Json& value) {
    return reportText(value).value_or(QString()).toLower();
}

std::optional<Json> reportNumber(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number_integer()) return value;
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>())) return std::nullopt;
        return value;
    }
    // "12" gives the integer 12, "12.50" the real 12.5, and "abc" or empty text none.
    const QString text = jsonValueText(value).trimmed();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok) return Json(static_cast<qint64>(whole));
    const double real = text.toDouble(&ok);
    if (ok && std::isfinite(real)) return Json(real);
    return std::nullopt;
}

std::optional<double> reportReal(const Json& value) {
    const auto number = reportNumber(value);
    if (!number) return std::nullopt;
    return number->get<double>();
}

void ReportSum::add(double value) {
    ++count_;
    // The real sum runs along even while exact, so that value() can switch to it without losing
    // earlier amounts.
    real_ += value;
    if (!exact_) return;
    // An amount is whole paise if it survives the round trip: 10.5 becomes 1050 paise and back,
    // 0.125 does not, and from then on value() gives the real sum, 10.625.
    const Money amount = Money::fromRupees(value);
    if (amount.rupees() == value)
        paise_ += amount.paise();
    else
        exact_ = false;
}

double ReportSum::value() const {
    return exact_ ? Money::fromPaise(paise_).rupees() : real_;
}

double roundedTo(double value, int decimals) {
    return fixedText(value, decimals).toDouble();
}

} // namespace morvik
