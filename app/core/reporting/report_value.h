#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// How reports read the values of their rows.

// The value under `key`, or null when the row lacks it.
const Json& reportField(const Json& row, const char* key);
// Sets `key` to `value` where the row lacks it (or holds null there): how a report fills its columns
// from a record's own fields.
void reportFillAbsent(Json& row, const char* key, Json value);
// A stored row of the local store with the fields of its payload that it lacks at top level.
Json reportStoredRow(Json row);
// A person's "firstName lastName", trimmed (either may be missing).
QString reportPersonName(const Json& record);
// The text of a value (jsonValueText), none for null.
std::optional<QString> reportText(const Json& value);
// The text, lower-cased, with null as empty text: how status tests read a value.
QString reportStatusText(const Json& value);
// A value as a number: its text, trimmed, parsed as an integer, else as a real; none otherwise (also for
// null). The Json keeps the kind it parsed as.
std::optional<Json> reportNumber(const Json& value);
std::optional<double> reportReal(const Json& value);

// A sum of report amounts. While every added value is a whole number of paise the sum is kept exactly
// (as Money: 100.1 and 200.2 total 300.3); a value with finer decimals makes it a plain real sum.
class ReportSum {
public:
    void add(double value);
    double value() const;
    int count() const { return count_; }

private:
    qint64 paise_ = 0;
    double real_ = 0;
    bool exact_ = true;
    int count_ = 0;
};

// A real rounded to `decimals`, a tie away from zero on the number as shown.
double roundedTo(double value, int decimals);

} // namespace morvik
